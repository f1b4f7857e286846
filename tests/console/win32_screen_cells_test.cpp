#include "console/win32_screen_cells.h"

#include <gtest/gtest.h>

namespace rur {
namespace {

TEST(Win32ScreenCells, CellsKeepTheirGlyphAndColoursAndBlinkingShowsSteady)
{
    struct Case {
        Cell cell;
        ConsoleCell expected;
    };
    const Case cases[] = {
        {{'A', 0x1E}, {u'A', 0x1E}},        // yellow on blue
        {{0x84, 0x07}, {u'\u00e4', 0x07}},  // ä
        {{0xDB, 0x4F}, {u'\u2588', 0x4F}},  // full block, white on red
        {{0xC9, 0x70}, {u'\u2554', 0x70}},  // frame corner
        {{21, 0x07}, {u'\u00a7', 0x07}},    // the section sign
        {{0, 0x07}, {u' ', 0x07}},          // code 0 shows blank
        {{'B', 0x9E}, {u'B', 0x1E}},        // blinking yellow on blue: steady, still on blue
        {{'C', 0xFF}, {u'C', 0x7F}},        // blinking bright white on white
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consoleCell(c.cell), c.expected) << int(c.cell.character) << " " << int(c.cell.attribute);
    }
}

}  // namespace
}  // namespace rur
