#include "ui/colour_scheme.h"

#include <optional>

#include "base/error_convention.h"
#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/colour_numbers.h"

namespace rur {

void loadColourScheme(ColourScheme& colours, ErrorNumber& lastError, TextConsole& console, DosFiles& files)
{
    std::optional<FileHandle> file;
    if (stepSucceeds(lastError, [&] { file = files.openForReading("FARBEN.DAT"); }) && file) {
        // A failed read has left its number in lastError, as every failure does.
        const BlockSource fromFile = [&](std::span<std::uint8_t> into, std::uint64_t offset) {
            const std::optional<std::size_t> got = files.readBytes(*file, into, offset);
            return got ? BlockRead{*got, err::none} : BlockRead{0, lastError};
        };
        const ErrorNumber error = readColourNumbers(fromFile, colours);
        if (error != err::none) lastError = error;
        files.close(*file);
    }
    colours.monochrome = console.isMonochrome();
    if (colours.monochrome) colours.textFg = 7;
}

}  // namespace rur
