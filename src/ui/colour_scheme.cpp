/*
 * Hands readColourNumbers a callback that fetches blocks of the open colour file by offset, then
 * applies the monochrome rule whether or not the file could be read.
 */
#include "ui/colour_scheme.h"

#include <string>
#include <string_view>
#include <utility>

#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/colour_numbers.h"

namespace rur {

MaybeFailure loadColourScheme(ColourScheme& colours, TextConsole& console, DosFiles& files)
{
    constexpr std::string_view fileName = "FARBEN.DAT";
    MaybeFailure failed;
    if (const Result<FileHandle> file = files.openForReading(fileName)) {
        const BlockSource fromFile = [&](std::span<std::uint8_t> into, std::uint64_t offset) {
            const Result<std::size_t> got = files.readBytes(*file, into, offset);
            return got ? BlockRead{*got, err::none} : BlockRead{0, got.failure().number};
        };
        const ErrorNumber error = readColourNumbers(fromFile, colours);
        if (error != err::none) failed = Failure{error, std::string(fileName)};
        // Closing is tried after a failed read too, and its failure then replaces the read's.
        if (MaybeFailure closing = files.close(*file)) failed = std::move(closing);
    } else {
        failed = file.failure();
    }
    colours.monochrome = console.isMonochrome();
    // Set after the file is read, so that a textFg from FARBEN.DAT cannot undo it.
    if (colours.monochrome) colours.textFg = 7;
    return failed;
}

}  // namespace rur
