/*
 * Draws the title screen under several colour schemes and compares all 25 rows, both characters
 * and attributes, with a picture put together here. The date and the version are the parts that
 * vary: the clock is set and state.todayText filled from it before the drawing, and the version
 * comes from its header. The cursor, the colours in force and the key polls are checked as well.
 */
#include "ui/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date_text.h"
#include "base/version.h"
#include "ui_fixture.h"

namespace rur {
namespace {

using testing::attributeAt;
using testing::attributeOf;
using testing::repeat;
using testing::rowText;

// The version box shows the version from its one header, from column 74.
std::string versionBoxCells()
{
    std::string cells(programVersion);
    // Always five cells, padded or cut, so the frame to the right stays in columns 79 and 80
    // whatever the length of the version.
    cells.resize(5, ' ');
    return cells;
}

// Gives one UTF-8 string per screen row: 7 rows of head, 11 hatched rows, 5 rows of foot and 2
// blank ones make 25.
std::vector<std::string> expectedScreen()
{
    std::vector<std::string> rows = {
        "╔══════════════════════════════════════════════════════════════════════════════╗",
        "║╔════════╗                  ╔═══════════════════╗                    ╔═══════╗║",
        "║║        ║                  ║  V E L D A   P C  ║                    ║  " + versionBoxCells() + "║║",
        "║╚════════╝                  ╚═══════════════════╝                    ╚═══════╝║",
        "╠══════════════════════════════════════════════════════════════════════════════╣",
        "║ Konvertierung der Daten aus der Brenk-Version (DOS) der Bayer. Schülerdatei  ║",
        "╚══════════════════════════════════════════════════════════════════════════════╝",
    };
    for (int row = 8; row <= 18; ++row) rows.push_back(repeat("▒", 80));
    const std::vector<std::string> foot = {
        "╔════════════════╦════════════════════════════════════════════╦════════════════╗",
        "║╔════════╗ ╔════╝                                            ╚════╗ ╔════════╗║",
        "║║21.12.89║ ║                                                      ║ ║        ║║",
        "║╚════════╝ ╚══════════════════════════════════════════════════════╝ ╚════════╝║",
        "╚══════════════════════════════════════════════════════════════════════════════╝",
    };
    rows.insert(rows.end(), foot.begin(), foot.end());
    rows.push_back(std::string(80, ' '));
    rows.push_back(std::string(80, ' '));
    return rows;
}

class TitleScreenTest : public testing::UiTest {};

TEST_F(TitleScreenTest, DrawsTheBackdropOfEveryScreenCellByCellAndColourByColour)
{
    struct Case {
        const char* name;
        ColourScheme colours;
        std::uint8_t caption;
    };
    // The last two schemes differ in their first number and the monochrome flag, and the caption
    // changes from 4 on 11 to 0 on 3.
    const std::vector<Case> cases = {
        {"default colours", ColourScheme{}, attributeOf(0, 10)},
        {"monochrome", ColourScheme{7, 1, 7, 10, 12, 0, true}, attributeOf(0, 7)},
        {"colours of a colour file", ColourScheme{15, 2, 3, 11, 13, 4, false}, attributeOf(4, 11)},
        {"colour file on a monochrome screen", ColourScheme{7, 2, 3, 11, 13, 4, true}, attributeOf(0, 3)},
    };
    device.clock = {1989, 12, 21, 12, 0, 0};
    // Must come before the drawing, as the date box in the foot shows this text: 21.12.89.
    state.todayText = todayFromDateText(console.dateText());
    const std::vector<std::string> screen = expectedScreen();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.colours = c.colours;
        clearScreen();
        // Switched on so that the check below proves the drawing hides it.
        console.showCursor(true);

        showTitleScreen(state, console);

        for (int row = 1; row <= screenRows; ++row) {
            EXPECT_EQ(rowText(console, row), screen[static_cast<std::size_t>(row - 1)]) << "row " << row;
            for (int column = 1; column <= screenColumns; ++column) {
                std::uint8_t expected = normal();
                if (row == 3 && column >= 31 && column <= 49) expected = c.caption;
                if (row == 6 && column >= 3 && column <= 77) expected = highlight();
                // The hatched area is 0 on 3 under every scheme here, unlike the other cells,
                // which follow the scheme.
                if (row >= 8 && row <= 18) expected = attributeOf(0, 3);
                // Stops at the first wrong cell; otherwise one wrong colour could report up to
                // 2000 failures.
                ASSERT_EQ(attributeAt(console, row, column), expected) << "row " << row << " column " << column;
            }
        }
        EXPECT_EQ(console.attributeInForce(), normal());
        EXPECT_FALSE(console.screen().cursorVisible);
        EXPECT_EQ(state.lastError, 0);
    }
    // The screen is drawn without looking for a key, so a caller that wants a pause has to wait
    // itself.
    EXPECT_EQ(device.polls, 0);
}

}  // namespace
}  // namespace rur
