/*
 * Turns screen cells back into values a test can compare. Characters go from code page 437 to
 * UTF-8 one cell at a time, so a row of 80 cells can be longer than 80 bytes. The console versions
 * pass console.screen() on to the ScreenBuffer versions; columns count from 1, and both ends of a
 * range are included.
 */
#include "support/screen_text.h"

#include "base/cp437.h"

namespace rur::testing {

std::string cellsText(const ScreenBuffer& screen, int row, int first, int last)
{
    std::string out;
    for (int column = first; column <= last; ++column) {
        cp437::appendUtf8(out, cp437::toUnicode(screen.at(row, column).character));
    }
    return out;
}

std::string rowText(const ScreenBuffer& screen, int row) { return cellsText(screen, row, 1, screenColumns); }

std::string cellsText(const TextConsole& console, int row, int first, int last)
{
    return cellsText(console.screen(), row, first, last);
}

std::string rowText(const TextConsole& console, int row) { return rowText(console.screen(), row); }

std::uint8_t attributeAt(const TextConsole& console, int row, int column)
{
    return console.screen().at(row, column).attribute;
}

std::uint8_t attributeOf(int foreground, int background)
{
    // Foregrounds from 16 up set the blink bit and keep their low four bits: (20, 1) gives 0x80 |
    // 0x10 | 0x04 = 0x94, and (4, 7) gives 0x74.
    const unsigned blink = foreground >= 16 ? 0x80u : 0u;
    return static_cast<std::uint8_t>(blink | ((static_cast<unsigned>(background) & 7u) << 4) |
                                     (static_cast<unsigned>(foreground) & 15u));
}

bool allCellsHaveAttribute(const TextConsole& console, int row, int first, int last, std::uint8_t attribute)
{
    for (int column = first; column <= last; ++column) {
        if (attributeAt(console, row, column) != attribute) return false;
    }
    return true;
}

}  // namespace rur::testing
