/*
 * Types scripted keys into one input field on a simulated screen and compares what they leave
 * there: characters, colours, cursor, abort flag and the text read back. A table case clears the
 * screen, queues its whole script on the device and only then calls editField, which takes keys
 * until Enter or ESC. The field's text lives in the screen cells, so readFieldFromScreen is tried
 * on the cells the editor left and, in a test of its own, on cells written directly.
 */
#include "ui/input_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/key.h"
#include "ui_fixture.h"

namespace rur {
namespace {

using testing::attributeAt;
using testing::cellsText;

// Key scripts are byte strings; code 0 and the next byte are one extended key.
std::string extended(std::uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
// These are built with std::string(1, '\0') because a plain literal would end at its 0 byte when
// turned into a string.
const std::string left = extended(keys::left);
const std::string right = extended(keys::right);
const std::string ctrlHome = extended(keys::ctrlHome);
std::string times(const std::string& keys, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += keys;
    return out;
}
// Exactly as many characters as the field can take, so one more key meets the rest cell. Digits
// are the same with and without upper case.
const std::string sixty = times("0123456789", 6);

// The field the path dialog uses: typable columns 10 to 69, the rest cell 70.
constexpr int fieldRow = 10;
constexpr int fieldColumn = 10;
// The length counts the rest cell: 10 + 61 - 1 = 70, which leaves 60 cells to type in.
constexpr int fieldLength = 61;
// Cells are compared from one column before the field to its rest cell.
constexpr int firstColumn = 9;
constexpr int lastColumn = 70;
// 70 - 9 + 1 = 62 cells: one before the field, 60 typable ones and the rest cell.
constexpr std::size_t comparedCells = lastColumn - firstColumn + 1;

class InputFieldTest : public testing::UiTest {
protected:
    // Queues the keys in order. A 0 byte takes the byte after it along as the scan code, so both
    // bytes of a pair must be in the script.
    void script(const std::string& keys)
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == '\0') {
                device.pressExtended(static_cast<std::uint8_t>(keys[++i]));
            } else {
                device.type(std::string(1, keys[i]));
            }
        }
    }

    // Takes the raw cell codes, blanks included, so a character written outside the typable
    // columns shows up in the comparison.
    std::string fieldCells() const
    {
        std::string cells;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            cells.push_back(static_cast<char>(console.screen().at(fieldRow, column).character));
        }
        return cells;
    }
};

struct FieldCase {
    const char* name;
    std::string before;  // cells from column 9 before editing
    std::string keys;
    LetterCase letterCase;
    std::string after;    // cells from column 9 afterwards; the rest blank
    std::string written;  // 'h' where the editor wrote (field colours), from column 9
    int cursorColumn;
    bool abortBefore;
    bool abortAfter;
    std::string readBack;  // the field read back after Enter
};

// Lets a case give just the beginning of its 62 cells. Text that is longer would be cut to that
// width as well.
std::string padded(std::string text, char fill)
{
    text.resize(comparedCells, fill);
    return text;
}

TEST_F(InputFieldTest, KeyScriptsGiveCellsCursorAndAbort)
{
    constexpr LetterCase upper = LetterCase::upper;
    constexpr LetterCase asTyped = LetterCase::asTyped;
    // Columns in a case follow from its keys. ABCD leaves the cursor at 14, two steps left bring
    // it to 12, and Backspace blanks column 11, where it then stays: cells " A CD", cursor 11. All
    // four cells keep the field colours, hence ".hhhh" counted from column 9.
    const std::vector<FieldCase> cases = {
        {"60 characters fill columns 10 to 69; a 61st and cursor right are ignored at the rest cell", "",
         sixty + "Z" + right + "\r", upper, " " + sixty, "." + std::string(60, 'h'), 70, false, false, sixty},
        {"Backspace at the rest cell blanks column 69", "", sixty + "\b\r", upper, " " + sixty.substr(0, 59) + " ",
         "." + std::string(60, 'h'), 69, false, false, sixty.substr(0, 59)},
        {"cursor right reaches the 60th cell and no further", "", times(right, 61) + "x\r", upper,
         " " + std::string(59, ' ') + "X", "." + std::string(59, '.') + "h", 70, false, false,
         std::string(59, ' ') + "X"},
        {"Backspace and cursor left at the first cell do nothing", "|AB", "\b" + left + "\r", upper, "|AB", "", 10,
         false, false, "AB"},
        {"Backspace blanks only the cell left of the cursor", "", "ABCD" + left + left + "\b\r", upper, " A CD",
         ".hhhh", 11, false, false, "A CD"},
        {"typing over in the middle; Enter with the cursor anywhere", "", "C:\\ABC" + times(left, 3) + "X\r", upper,
         " C:\\XBC", ".hhhhhh", 14, false, false, "C:\\XBC"},
        {"text already in the cells is typed over, not cleared", " C:\\ABC", "A:\r", upper, " A:\\ABC", ".hh", 12,
         false, false, "A:\\ABC"},
        {"upper case: a gives A, \x84 \x94 \x81 \xE1 refused, \x8E \x99 \x9A \x82 entered", "",
         "a\x84\x94\x81\xE1\x8E\x99\x9A\x82\r", upper, " A\x8E\x99\x9A\x82", ".hhhhh", 15, false, false,
         "A\x8E\x99\x9A\x82"},
        {"without upper case letters, umlauts and \xE1 are entered as typed", "", "a\x84\xE1Z\r", asTyped,
         " a\x84\xE1Z", ".hhhh", 14, false, false, "a\x84\xE1Z"},
        {"quotation mark, circumflex, grave accent, control codes and codes from 155 refused; \x15 entered", "",
         "\"^`\t\x01\x1F\x9B\xFF\x15\x7F\x9A\r", asTyped, " \x15\x7F\x9A", ".hhh", 13, false, false, "\x15\x7F\x9A"},
        {"Home, End, Ins, Del, up, down and function keys refused", "",
         "A" + extended(keys::home) + extended(keys::end) + extended(keys::insert) + extended(keys::del) +
             extended(keys::up) + extended(keys::down) + extended(keys::f1) + extended(keys::f10) + "B\r",
         upper, " AB", ".hh", 12, false, false, "AB"},
        {"Alt+X, F12, Shift+Tab, Ctrl+Right, Ctrl+End, NUL, a key the PC has not, and line feed refused", "",
         "A" + extended(45) + extended(keys::f12) + extended(keys::shiftTab) + extended(keys::ctrlRight) +
             extended(keys::ctrlEnd) + extended(keys::nul) + extended(keys::unknown) + "\nB\r",
         upper, " AB", ".hh", 12, false, false, "AB"},
        {"extended keys with codes 8, 21, 225 and 13 count as the plain code", "",
         "ABC" + extended(keys::backspace) + extended(21) + extended(0xE1) + extended(keys::enter), asTyped,
         " AB\x15\xE1", ".hhhh", 14, false, false, "AB\x15\xE1"},
        {"Ctrl+Home blanks columns 9 to 69 and starts again at column 10", "|" + std::string(60, 'x') + "#",
         "AB" + ctrlHome + "C\r", upper, " C" + std::string(59, ' ') + "#", std::string(61, 'h'), 11, false, false,
         "C"},
        {"ESC sets abortRequested", "", "ab\x1B", upper, " AB", ".hh", 12, false, true, ""},
        {"extended key with code 27 counts as ESC", "", "A" + extended(keys::escape), upper, " A", ".h", 11, false,
         true, ""},
        {"Enter on a blank field keeps an earlier abortRequested", "", "\r", upper, "", "", 10, true, true, ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        // Cells filled beforehand get colours of their own, so that a cell the editor wrote again
        // can be told from one it left alone, even if the character is the same.
        console.setColours(7, 0);
        writeAt(fieldRow, firstColumn, c.before);
        // Set anew for each case, since an ESC in the case before leaves the flag on.
        state.abortRequested = c.abortBefore;
        script(c.keys);

        editField(state, console, fieldRow, fieldColumn, fieldLength, c.letterCase);

        EXPECT_EQ(fieldCells(), padded(c.after, ' '));
        const std::string written = padded(c.written, '.');
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const bool byEditor = written[static_cast<std::size_t>(column - firstColumn)] == 'h';
            const bool before = static_cast<std::size_t>(column - firstColumn) < c.before.size();
            // Three outcomes for a cell: highlight where the editor wrote, 7 on 0 where the case
            // had put text that stayed, and normal text where nothing was written since the
            // clearing.
            const std::uint8_t expected = byEditor ? highlight() : before ? testing::attributeOf(7, 0) : normal();
            EXPECT_EQ(attributeAt(console, fieldRow, column), expected) << "column " << column;
        }
        EXPECT_EQ(console.cursorRow(), fieldRow);
        EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
        EXPECT_EQ(state.abortRequested, c.abortAfter);
        // True only if this case's own keys asked for the abort. In the last case the flag was on
        // before and Enter ends the editing, so the state after Enter is expected.
        const bool escaped = c.abortAfter && !c.abortBefore;
        // ESC leaves the cursor visible and the field colours in force, while Enter hides the
        // cursor and goes back to normal text. A caller that carries on after ESC has to reckon
        // with both.
        EXPECT_EQ(console.screen().cursorVisible, escaped);
        EXPECT_EQ(console.attributeInForce(), escaped ? highlight() : normal());
        // Refused keys must be taken from the queue too, or they would reach whatever reads keys
        // next.
        EXPECT_EQ(device.keysLeft(), 0u);
        // After ESC the cells still hold the typed text, but the case gives no text to compare it
        // with.
        if (!escaped) {
            EXPECT_EQ(readFieldFromScreen(console, fieldRow, fieldColumn, 119), c.readBack);
        }
    }
}

TEST_F(InputFieldTest, StatusRowRunsAndTheCursorStaysInTheFieldWhileWaiting)
{
    device.clock = {1989, 12, 21, 8, 0, 0};
    device.locks = lockbits::capsLock;
    // Two idle passes before the first key; each moves the clock on by a second, from 08:00:00 to
    // 08:00:02.
    device.pause(2);
    script("A\r");
    editField(state, console, fieldRow, fieldColumn, fieldLength, LetterCase::upper);

    // The screen shown while waiting for Enter.
    const ScreenBuffer& seen = device.lastPresented;
    // Columns 65 to 67 hold the lock letters and 71 to 78 the time, with three blanks between
    // them.
    EXPECT_EQ(cellsText(seen, 21, 65, 78), "  C   08:00:02");
    EXPECT_TRUE(seen.cursorVisible);
    EXPECT_EQ(seen.cursorRow, fieldRow);
    // One column past the A. Drawing the status row must not leave the cursor down there.
    EXPECT_EQ(seen.cursorColumn, 11);
    EXPECT_EQ(device.waits, 2);
}

// The span is not a number of cells: the expected texts fit span / 2 + 1 cells. Spans 0 and 1 give
// one cell, 4 gives three, and 119 gives 60, the typable columns 10 to 69. Trailing blanks are
// dropped and leading ones kept.
TEST_F(InputFieldTest, ReadFieldFromScreenReadsCellsThroughTheirOffsets)
{
    struct Case {
        int row, column, span;
        std::string text;
    };
    writeAt(10, 10, "ABC");
    writeAt(12, 10, "  A:\\X");
    writeAt(14, 10, "A\xB1\x09  ");
    // Three cells from column 79 run over the end of the row: Y and Z in columns 79 and 80, then
    // the Q in column 1 of row 16.
    writeAt(15, 79, "YZ");
    writeAt(16, 1, "Q");
    const std::vector<Case> cases = {
        {10, 10, 0, "A"},      {10, 10, 1, "A"},     {10, 10, 2, "AB"},      {10, 10, 3, "AB"},
        {10, 10, 4, "ABC"},    {10, 10, 119, "ABC"}, {12, 10, 119, "  A:\\X"}, {14, 10, 119, "A\xB1\x09"},
        {15, 79, 4, "YZQ"},    {11, 10, 119, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.row, c.column, c.span}));
        EXPECT_EQ(readFieldFromScreen(console, c.row, c.column, c.span), c.text);
    }
}

}  // namespace
}  // namespace rur
