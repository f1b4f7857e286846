/*
 * Drives a console on a scripted device and reads back its cells, cursor and error number. Text
 * goes into the console's own screen at the cursor, in the colours in force, and breaks and
 * scrolls within the region. The device sees that screen when a line is finished, which offers it
 * as an update, and when a key is polled or waited for, which presents it. A refused call sets the
 * error number and leaves the state as it was, so tests clear the number before the call they
 * check.
 */
#include <gtest/gtest.h>

#include "console/text_console.h"
#include "support/scripted_device.h"
#include "support/screen_text.h"

namespace rur {
namespace {

using testing::attributeAt;
using testing::attributeOf;
using testing::cellsText;
using testing::rowText;

class TextConsoleTest : public ::testing::Test {
protected:
    // The device and the error number stand before the console because it is built on them:
    // members are constructed in this order and destroyed in reverse.
    testing::ScriptedDevice device;
    ErrorNumber lastError = 0;
    TextConsole console{device, lastError};
};

TEST_F(TextConsoleTest, WriteIntoColumn80BreaksOnlyBeforeTheNextCharacter)
{
    console.setScrollRegion(1, 24);
    console.moveCursor(24, 1);
    console.write(std::string(80, 'x'));
    // The full last row has not scrolled; the break is pending.
    EXPECT_EQ(rowText(console, 24), std::string(80, 'x'));
    EXPECT_EQ(rowText(console, 23), std::string(80, ' '));
    // While the break is pending the cursor already reports the place of the next character. At
    // the bottom of the region that is column 1 of row 24 itself; from row 5 below it is row 6.
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorColumn(), 1);

    console.write("y");  // now the region scrolls
    EXPECT_EQ(rowText(console, 23), std::string(80, 'x'));
    EXPECT_EQ(cellsText(console, 24, 1, 2), "y ");

    console.moveCursor(5, 79);
    console.write("ab");
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 1);
    console.write("c");
    EXPECT_EQ(cellsText(console, 6, 1, 1), "c");
}

TEST_F(TextConsoleTest, WriteLineScrollsOnlyInsideTheRegion)
{
    // The head and foot rows lie outside 8 to 18, so they are written before the region is
    // narrowed; afterwards a move there would be refused.
    console.setScrollRegion();
    console.moveCursor(7, 1);
    console.write("head");
    console.moveCursor(19, 1);
    console.write("foot");
    // No move follows, so the lines below rely on the new region taking the cursor out of row 19.
    console.setScrollRegion(8, 18);
    for (int i = 0; i < 12; ++i) console.writeLine("line " + std::to_string(i));
    EXPECT_EQ(cellsText(console, 7, 1, 4), "head");
    EXPECT_EQ(cellsText(console, 19, 1, 4), "foot");
    EXPECT_EQ(cellsText(console, 8, 1, 6), "line 2");
    EXPECT_EQ(cellsText(console, 17, 1, 7), "line 11");
    EXPECT_EQ(rowText(console, 18), std::string(80, ' '));
    EXPECT_EQ(console.cursorRow(), 18);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(TextConsoleTest, WriteLineAfterAFullRowBreaksOnce)
{
    console.moveCursor(3, 1);
    console.writeLine(std::string(80, 'x'));
    // The break that ends the line uses up the one pending after column 80; two breaks would give
    // row 5.
    EXPECT_EQ(console.cursorRow(), 4);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(TextConsoleTest, TabToWritesBlanksAndBreaksWhenPastTheColumn)
{
    console.setColours(14, 1);
    console.moveCursor(2, 1);
    console.write("abcdef");
    // Other colours than those of the text, so that the attributes show which cells tabTo has
    // written.
    console.setColours(2, 3);
    console.tabTo(4);  // past column 4: next row, then blanks 1 to 3
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 4);
    EXPECT_EQ(attributeAt(console, 3, 1), attributeOf(2, 3));
    EXPECT_EQ(attributeAt(console, 3, 4), attributeOf(7, 0));  // untouched

    console.tabTo(4);  // already there: nothing
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 4);

    console.moveCursor(9, 1);
    console.tabTo(1);
    EXPECT_EQ(console.cursorRow(), 9);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(TextConsoleTest, ClearRegionBlanksTheRegionAndRow25)
{
    console.setScrollRegion();
    for (int row = 1; row <= 25; ++row) {
        console.moveCursor(row, 1);
        console.write("#");
    }
    // Set before clearing, because the blanks take the colours in force.
    console.setColours(14, 1);
    console.setScrollRegion(8, 18);
    console.clearRegion();
    // Rows 7 and 19 border on the region and must keep their text.
    EXPECT_EQ(cellsText(console, 7, 1, 1), "#");
    EXPECT_EQ(cellsText(console, 19, 1, 1), "#");
    for (int row : {8, 18, 25}) {
        EXPECT_EQ(rowText(console, row), std::string(80, ' ')) << row;
        EXPECT_TRUE(testing::allCellsHaveAttribute(console, row, 1, 80, attributeOf(14, 1))) << row;
    }
    EXPECT_EQ(console.cursorRow(), 8);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(TextConsoleTest, ColourRanges)
{
    struct Case {
        int fg, bg;
        std::uint8_t attribute;  // expected; 0 means refused
    };
    // Foregrounds run from 0 to 31, where 16 and above add blinking: 31 is 16 + 15, so bit 7 and
    // 0x0F give 0x8F. Backgrounds run from 0 to 15, but only their low three bits count: 15 gives
    // 0x70, and 8 gives black. Black on black would itself be 0 and cannot stand in this table.
    const Case cases[] = {
        {14, 1, 0x1E}, {0, 7, 0x70}, {31, 0, 0x8F}, {16, 15, 0xF0}, {10, 8, 0x0A},
        {32, 1, 0}, {14, 16, 0}, {-1, 1, 0}, {14, -1, 0}, {40, 1, 0},
    };
    for (const Case& c : cases) {
        // Known colours before each case, so that a refused call can be seen to have kept them.
        console.setColours(3, 4);
        lastError = 0;
        console.setColours(c.fg, c.bg);
        if (c.attribute == 0) {
            EXPECT_EQ(lastError, err::invalidArgument) << c.fg << "," << c.bg;
            EXPECT_EQ(console.attributeInForce(), attributeOf(3, 4)) << c.fg << "," << c.bg;
        } else {
            EXPECT_EQ(lastError, 0) << c.fg << "," << c.bg;
            EXPECT_EQ(console.attributeInForce(), c.attribute) << c.fg << "," << c.bg;
        }
    }
}

TEST_F(TextConsoleTest, PositionsOutsideTheRegionFailAndChangeNothing)
{
    console.setScrollRegion(8, 18);
    console.moveCursor(10, 5);
    struct Case {
        int row, column;
        bool ok;
    };
    // Row 25 is accepted although it lies outside the region; rows 7 and 19, just beyond its ends,
    // are not.
    const Case cases[] = {{7, 1, false}, {19, 1, false}, {8, 1, true},  {18, 80, true},
                          {25, 1, true}, {10, 0, false}, {10, 81, false}};
    for (const Case& c : cases) {
        console.moveCursor(10, 5);
        lastError = 0;
        console.moveCursor(c.row, c.column);
        EXPECT_EQ(lastError, c.ok ? 0 : err::invalidArgument) << c.row << "," << c.column;
        EXPECT_EQ(console.cursorRow(), c.ok ? c.row : 10);
        EXPECT_EQ(console.cursorColumn(), c.ok ? c.column : 5);
    }
}

TEST_F(TextConsoleTest, StartsWithRows1To24AsRegion)
{
    // No region is set here: that the line moves up to row 23 shows that the region ends at row 24
    // from the start.
    console.moveCursor(24, 1);
    console.writeLine("a");
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(cellsText(console, 23, 1, 1), "a");
    lastError = 0;
    console.moveCursor(25, 1);
    EXPECT_EQ(lastError, 0);
}

TEST_F(TextConsoleTest, ReadCellCharReturnsTheCodeWritten)
{
    console.moveCursor(10, 10);
    // The codes 21, 225 and 132 in hexadecimal. They are read back as written, without a sign for
    // those above 127, while cellsText turns them into UTF-8.
    console.write("\x15\xE1\x84");
    EXPECT_EQ(console.readCellChar(10, 10), 21);
    EXPECT_EQ(console.readCellChar(10, 11), 225);
    EXPECT_EQ(console.readCellChar(10, 12), 132);
    EXPECT_EQ(cellsText(console, 10, 10, 12), "§ßä");
}

TEST_F(TextConsoleTest, ClockAndDateTexts)
{
    // Year, month, day, hour, minute, second. The date text puts the month first, so this is 7
    // March, and single digits are padded with a zero.
    device.clock = {1991, 3, 7, 9, 5, 4};
    EXPECT_EQ(console.timeText(), "09:05:04");
    EXPECT_EQ(console.dateText(), "03-07-1991");
}

TEST_F(TextConsoleTest, PollKeyPresentsTheScreenFirst)
{
    console.moveCursor(1, 1);
    console.write("A");
    device.type("k");
    // The key is already waiting, yet the screen must go out before it is returned.
    EXPECT_EQ(console.pollKey(), (Key{'k', false}));
    EXPECT_EQ(device.presents, 1);
    EXPECT_EQ(device.lastPresented.at(1, 1).character, 'A');
}

TEST_F(TextConsoleTest, AFinishedLineIsOfferedToTheDeviceAndNothingElse)
{
    console.moveCursor(8, 1);
    // Moves, tabs, unfinished text, the cursor and clearing all change the screen without offering
    // it.
    console.tabTo(4);
    console.write("5a___ Anna");
    console.showCursor(true);
    console.clearRegion();
    console.moveCursor(8, 1);
    console.write("5a___");
    EXPECT_EQ(device.updates, 0);
    console.writeLine(" Anna");
    EXPECT_EQ(device.updates, 1);
    // The line was written in two parts, and the update carries it whole.
    EXPECT_EQ(testing::cellsText(device.lastUpdated, 8, 1, 10), "5a___ Anna");
    EXPECT_EQ(device.presents, 0);  // whether it goes out now is the device's choice
}

}  // namespace
}  // namespace rur

namespace rur {
namespace {

TEST(TextConsoleWait, ShowsWhatWasDrawnBeforeItSleeps)
{
    // A key wait draws the clock, then sleeps: the clock must be on the
    // terminal during that sleep, not only after the next poll.
    testing::ScriptedDevice device;
    ErrorNumber lastError = 0;
    TextConsole console(device, lastError);
    console.moveCursor(21, 71);
    console.write("10:00:00");
    console.waitForInput();
    EXPECT_EQ(device.waits, 1);
    // No key was polled and no line finished, so only the wait itself can have presented the
    // clock.
    EXPECT_EQ(testing::cellsText(device.lastPresented, 21, 71, 78), "10:00:00");
}

}  // namespace
}  // namespace rur
