#include "console/win32_screen_cells.h"

#include "base/cp437.h"

namespace rur {

ConsoleCell consoleCell(const Cell& cell)
{
    // Every glyph of code page 437 lies in the basic multilingual plane.
    return {static_cast<char16_t>(cp437::toUnicode(cell.character)),
            static_cast<std::uint16_t>(cell.attribute & 0x7Fu)};
}

}  // namespace rur
