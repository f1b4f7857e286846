// Arbitrary FARBEN.DAT contents: the reader must never crash, the roles it
// did not reach must keep their defaults, and the file arriving in pieces
// of any size (the first input byte) must give the same result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "ui/colour_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t perRead = 1 + data[0] % 8u;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

    rur::ColourScheme colours;
    const rur::ErrorNumber result = rur::readColourNumbers(file, colours);
    if (result != 0 && result != 6 && result != 62) std::abort();
    // textBg is never read from the file.
    if (colours.textBg != 1 || colours.monochrome) std::abort();

    const rur::BlockSource inPieces = [&](std::span<std::uint8_t> into, std::uint64_t offset) {
        if (offset >= file.size()) return rur::BlockRead{};
        const std::size_t count = std::min({into.size(), perRead, file.size() - static_cast<std::size_t>(offset)});
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
        return rur::BlockRead{count, rur::err::none};
    };
    rur::ColourScheme pieceColours;
    if (rur::readColourNumbers(inPieces, pieceColours) != result) std::abort();
    if (pieceColours.textFg != colours.textFg || pieceColours.highlightFg != colours.highlightFg ||
        pieceColours.messageFg != colours.messageFg || pieceColours.inverseBg != colours.inverseBg ||
        pieceColours.messageBg != colours.messageBg) {
        std::abort();
    }
    return 0;
}
