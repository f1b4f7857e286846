/*
 * Feeds FARBEN.DAT to readColourNumbers block by block, with state.lastError carrying the failures
 * instead of a return value.
 */
#include <optional>

#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/colour_numbers.h"
#include "ui/colour_scheme.h"
#include "ui/screen_state.h"

namespace rur {

void loadColourScheme(ScreenState& state, TextConsole& console, DosFiles& files, const std::string& programDirPrefix)
{
    state.lastError = err::none;
    // The prefix is joined as it stands, so it has to bring its own separator.
    const std::optional<FileHandle> file = files.openForReading(programDirPrefix + "FARBEN.DAT");
    if (file && state.lastError == err::none) {
        // A failed read has left its number in lastError, as every failure does.
        const BlockSource fromFile = [&](std::span<std::uint8_t> into, std::uint64_t offset) {
            const std::optional<std::size_t> got = files.readBytes(*file, into, offset);
            return got ? BlockRead{*got, err::none} : BlockRead{0, state.lastError};
        };
        const ErrorNumber error = readColourNumbers(fromFile, state.colours);
        // An overflow or an early end of file is known only from this return value and must be
        // copied into lastError.
        if (error != err::none) state.lastError = error;
        files.close(*file);
    }
    state.colours.monochrome = console.isMonochrome();
    if (state.colours.monochrome) state.colours.textFg = 7;
}

}  // namespace rur
