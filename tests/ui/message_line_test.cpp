/*
 * Checks the message on row 24 and the status indicators on row 21 with a scripted device in place
 * of screen and keyboard. Because showMessage returns after a key and blanks its row again, the
 * tests queue the key first. They then read the message from device.lastPresented, the picture
 * shown during the wait, and take the state left behind from the console. Clock, locks and colours
 * are likewise set before the call.
 */
#include "ui/message_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key.h"
#include "ui_fixture.h"

namespace rur {
namespace {

using testing::attributeAt;
using testing::attributeOf;
using testing::cellsText;
using testing::rowText;

class MessageLineTest : public testing::UiTest {};

TEST_F(MessageLineTest, MessageStandsOnRow24InMessageColoursWhileItWaits)
{
    struct Case {
        bool monochrome;
        std::uint8_t messageColours;
    };
    // On a colour screen the message has its own pair, 13 on 4. On a monochrome one it is 0 on the
    // inverse background, 3, and the message colours are not used.
    for (const Case& c : {Case{false, attributeOf(13, 4)}, Case{true, attributeOf(0, 3)}}) {
        SCOPED_TRACE(c.monochrome ? "monochrome" : "colour");
        // Three different numbers, so that a mix-up of these roles changes the attribute.
        state.colours.messageFg = 13;
        state.colours.messageBg = 4;
        state.colours.inverseBg = 3;
        state.colours.monochrome = c.monochrome;
        clearScreen();
        // The device outlives the round, and the comparison below expects the one tone of this
        // message.
        device.tones.clear();
        writeAt(12, 1, "list");
        // A list's scroll region, set so that its return to rows 1 to 25 can be seen.
        console.setScrollRegion(8, 18);
        device.type("\r");

        showMessage(state, console, "Bitte warten!");

        // What the user saw while the program waited for the key.
        const ScreenBuffer& seen = device.lastPresented;
        // Positions in the string count from 0 and columns from 1: the text at 2 begins in column
        // 3.
        std::string expected(80, ' ');
        expected.replace(2, 13, "Bitte warten!");
        expected.replace(72, 6, "Taste!");
        EXPECT_EQ(rowText(seen, 24), expected);
        for (int column = 1; column <= screenColumns; ++column) {
            // The coloured stretch is one blank wider than the text on either side: columns 2 to
            // 16 for the 13 characters in 3 to 15, and 72 to 79 for the hint in 73 to 78.
            const bool message = (column >= 2 && column <= 16) || (column >= 72 && column <= 79);
            EXPECT_EQ(seen.at(24, column).attribute, message ? c.messageColours : normal()) << "column " << column;
        }
        EXPECT_EQ(device.tones, (std::vector<testing::Tone>{{100, 4}}));

        // Afterwards: row 24 blank in normal text, the whole screen scrolls.
        EXPECT_EQ(rowText(console, 24), std::string(80, ' '));
        EXPECT_TRUE(testing::allCellsHaveAttribute(console, 24, 1, 80, normal()));
        EXPECT_EQ(console.attributeInForce(), normal());
        EXPECT_EQ(console.scrollTop(), 1);
        EXPECT_EQ(console.scrollBottom(), 25);
        EXPECT_EQ(cellsText(console, 12, 1, 4), "list");
        EXPECT_FALSE(console.screen().cursorVisible);
        EXPECT_FALSE(state.abortRequested);
    }
}

TEST_F(MessageLineTest, KeyHintAloneStandsWhereEveryMessageShowsIt)
{
    state.colours.messageFg = 13;
    state.colours.messageBg = 4;
    state.colours.inverseBg = 3;
    for (const bool monochrome : {false, true}) {
        SCOPED_TRACE(monochrome ? "monochrome" : "colour");
        state.colours.monochrome = monochrome;
        clearScreen();
        // A place away from the hint, to show that drawing it puts the cursor back.
        console.moveCursor(23, 1);

        showKeyHint(state.colours, console);
        // No key is awaited here, so the test itself hands the picture to the device before
        // looking at lastPresented.
        console.flush();

        const ScreenBuffer& seen = device.lastPresented;
        EXPECT_EQ(rowText(seen, 24), std::string(71, ' ') + " Taste! " + " ");
        const std::uint8_t hint = monochrome ? attributeOf(0, 3) : attributeOf(13, 4);
        for (int column = 1; column <= screenColumns; ++column) {
            const bool inHint = column >= 72 && column <= 79;
            EXPECT_EQ(seen.at(24, column).attribute, inHint ? hint : normal()) << "column " << column;
        }
        EXPECT_EQ(seen.cursorRow, 23);
        EXPECT_EQ(seen.cursorColumn, 1);
        EXPECT_EQ(console.attributeInForce(), normal());
    }
}

// The code alone does not decide: 27 requests the abort as a plain key but not as an extended one.
// That differs from editField, where an extended 27 counts as ESC. The flag is only ever switched
// on here, so Enter after an earlier ESC leaves it set.
TEST_F(MessageLineTest, AnyKeyEndsTheWaitAndOnlyPlainEscRequestsTheAbort)
{
    struct Case {
        const char* name;
        Key key;
        bool abortBefore;
        bool abortAfter;
    };
    const std::vector<Case> cases = {
        {"ESC", Key{keys::escape, false}, false, true},
        {"Enter", Key{keys::enter, false}, false, false},
        {"Enter after an earlier ESC", Key{keys::enter, false}, true, true},
        {"a letter", Key{'j', false}, false, false},
        {"F1", Key{keys::f1, true}, false, false},
        {"cursor left", Key{keys::left, true}, false, false},
        {"Alt+] (extended key with scan code 27)", Key{27, true}, false, false},
        {"F12", Key{keys::f12, true}, false, false},
        {"Shift+Tab", Key{keys::shiftTab, true}, false, false},
        {"Shift+F1", Key{84, true}, false, false},
        {"Ctrl+Right", Key{keys::ctrlRight, true}, false, false},
        {"Ctrl+End", Key{keys::ctrlEnd, true}, false, false},
        {"Alt+X", Key{45, true}, false, false},
        {"a key the PC has no code for", Key{keys::unknown, true}, false, false},
        {"line feed", Key{keys::lineFeed, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.abortRequested = c.abortBefore;
        // The x waits behind the tested key. Polling it at the end shows that exactly one key was
        // used up, and empties the queue for the next case.
        device.press(c.key).type("x");
        showMessage(state, console, "Datei nicht gefunden!");
        EXPECT_EQ(state.abortRequested, c.abortAfter);
        // The key that ended the wait is gone; the next one is still there.
        EXPECT_EQ(console.pollKey(), (Key{'x', false}));
    }
}

TEST_F(MessageLineTest, StatusRowShowsTheTimeAndTheLettersOfActiveLocks)
{
    struct Case {
        std::uint8_t locks;
        const char* letters;
    };
    const std::vector<Case> cases = {
        {0, "   "},
        {lockbits::numLock, " N "},
        {lockbits::scrollLock, "S  "},
        {lockbits::capsLock, "  C"},
        {lockbits::scrollLock | lockbits::numLock | lockbits::capsLock, "SNC"},
    };
    device.clock = {1989, 12, 21, 12, 34, 56};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        clearScreen();
        device.locks = c.locks;
        // Odd colours and a visible cursor beforehand show what the update changes: the cursor
        // position comes back, but the cursor ends up hidden and normal text is in force.
        console.setColours(2, 3);
        console.moveCursor(10, 20);
        console.showCursor(true);

        updateStatusIndicators(state.colours, console, 8);

        // The 17 cells from column 64: a blank, the letters in 65 to 67, three blanks, the time in
        // 71 to 78 and two blanks.
        EXPECT_EQ(cellsText(console, 21, 64, 80), std::string(" ") + c.letters + "   12:34:56  ");
        EXPECT_TRUE(testing::allCellsHaveAttribute(console, 21, 65, 67, highlight()));
        EXPECT_TRUE(testing::allCellsHaveAttribute(console, 21, 71, 78, normal()));
        EXPECT_EQ(console.cursorRow(), 10);
        EXPECT_EQ(console.cursorColumn(), 20);
        EXPECT_FALSE(console.screen().cursorVisible);
        EXPECT_EQ(console.attributeInForce(), normal());
    }
}

TEST_F(MessageLineTest, NarrowerTimeStartsFurtherRight)
{
    device.clock = {1989, 12, 21, 7, 5, 9};
    updateStatusIndicators(state.colours, console, 5);
    // With a width of 5 the seconds fall away and the time stands in columns 72 to 76, with blanks
    // in the rest of the eight cells.
    EXPECT_EQ(cellsText(console, 21, 71, 78), " 07:05  ");
}

TEST_F(MessageLineTest, ClockRunsWhileTheMessageWaits)
{
    device.clock = {1989, 12, 21, 9, 59, 58};
    device.pause(3).type("\r");
    showMessage(state, console, "Keine Klassen gefunden!");
    // Three idle passes slept until the next second each; the pass that got
    // the key drew the clock once more.
    EXPECT_EQ(device.waits, 3);
    // The picture before the third sleep shows 10:00:00, two seconds after 09:59:58. The console
    // is one second ahead because the last drawing was followed by the key and not by another
    // wait.
    EXPECT_EQ(cellsText(device.lastPresented, 21, 71, 78), "10:00:00");
    EXPECT_EQ(cellsText(console, 21, 71, 78), "10:00:01");
}

}  // namespace
}  // namespace rur
