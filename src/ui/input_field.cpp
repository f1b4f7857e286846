/*
 * Lets the user edit a run of cells directly on the screen and later collects the text from those
 * cells, with no buffer in between. editField loops over waitForKey, which redraws the status row
 * on each pass, so the field's colours and cursor are put back before a key is looked at. The key
 * then moves Field::position, changes cells, ends the loop or is ignored. readFieldFromScreen is a
 * separate step, so the cells must still be intact when it is called.
 */
#include "ui/input_field.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key.h"
#include "ui/colour_pairs.h"
#include "ui/message_line.h"

namespace rur {

namespace {

constexpr std::uint8_t sectionSign = 21;
constexpr std::uint8_t smallAUmlaut = 0x84;
constexpr std::uint8_t smallOUmlaut = 0x94;
constexpr std::uint8_t smallUUmlaut = 0x81;
constexpr std::uint8_t sharpS = 225;

struct Field {
    int row;
    int column;
    // Counts the rest cell too: with length 5, positions 1 to 4 take characters and 5 only holds
    // the cursor.
    int length;
    int position = 1;  // the cell the next character goes to

    void placeCursor(TextConsole& console) const { console.moveCursor(row, column + position - 1); }
};

// Writes nothing into the cells: text already standing there stays and is typed over.
void startEditing(const ColourScheme& colours, TextConsole& console, Field& field)
{
    useHighlightColours(colours, console);
    field.position = 1;
    field.placeCursor(console);
    console.showCursor(true);
}

// Codes that count as themselves even when they arrive as extended keys.
bool actsAsPlainCode(std::uint8_t code)
{
    return code == keys::backspace || code == keys::enter || code == sectionSign || code == keys::escape ||
           code == sharpS;
}

// Lets through 32 to 154 except the three signs named. The section sign (21) and sharp s (225) lie
// in the refused ranges, so editField has to pick them out before it asks here.
bool isRefusedCode(std::uint8_t code) { return code <= 31 || code >= 155 || code == '"' || code == '^' || code == '`'; }

void enterCharacter(TextConsole& console, Field& field, std::uint8_t code, LetterCase letterCase)
{
    if (field.position == field.length) return;  // the cursor stands on the rest cell
    if (letterCase == LetterCase::upper) {
        // ä ö ü ß have no capital here.
        if (code == smallAUmlaut || code == smallOUmlaut || code == smallUUmlaut || code == sharpS) return;
        if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - ('a' - 'A'));
    }
    const char character = static_cast<char>(code);
    console.write(std::string_view(&character, 1));
    ++field.position;
}

}  // namespace

void editField(ScreenState& state, TextConsole& console, int row, int column, int length, LetterCase letterCase)
{
    Field field{row, column, length};
    startEditing(state.colours, console, field);
    while (true) {
        const Key key = waitForKey(state.colours, console, [&] {
            // The status row drew in other colours and hid the cursor.
            useHighlightColours(state.colours, console);
            console.showCursor(true);
        });
        const std::uint8_t code = key.code;
        // Left, right and Ctrl-Home count only as extended keys, so a plain character with the
        // same number is still typed.
        const bool extended = key.extended && !actsAsPlainCode(code);

        if (code == sharpS || code == sectionSign) {
            enterCharacter(console, field, code, letterCase);
        } else if (code == keys::backspace) {
            if (field.position > 1) {
                --field.position;
                field.placeCursor(console);
                console.write(" ");
                // Writing the blank moved the cursor on; the next character belongs in the cell
                // just emptied.
                field.placeCursor(console);
            }
        } else if (extended && code == keys::left) {
            if (field.position > 1) {
                --field.position;
                field.placeCursor(console);
            }
        } else if (code == keys::enter) {
            console.showCursor(false);
            useTextColours(state.colours, console);
            return;
        } else if (code == keys::escape) {
            state.abortRequested = true;
            return;
        } else if (extended && code == keys::right) {
            // Stops on the last typable cell: with length 5 the arrow goes from 3 to 4 and no
            // further, while typing in cell 4 does move on to the rest cell.
            if (field.position <= field.length - 2) {
                ++field.position;
                field.placeCursor(console);
            }
        } else if (extended && code == keys::ctrlHome) {
            // Blanks from one cell before the field, as many as its length.
            console.showCursor(false);
            // With length 5 the blanks cover column - 1 to column + 3: the cell before the field
            // and its four typable cells.
            console.moveCursor(row, column - 1);
            console.write(std::string(static_cast<std::size_t>(std::clamp(length, 0, screenColumns)), ' '));
            startEditing(state.colours, console, field);
        } else if (extended || isRefusedCode(code)) {
            // Refused: no effect at all.
        } else {
            enterCharacter(console, field, code, letterCase);
        }
    }
}

std::string readFieldFromScreen(TextConsole& console, int row, int column, int span)
{
    constexpr int bytesPerCell = 2;
    constexpr int bytesPerRow = screenColumns * bytesPerCell;
    constexpr int screenBytes = screenRows * bytesPerRow;
    const int start = (row - 1) * bytesPerRow + (column - 1) * bytesPerCell;

    std::string text;
    // The end is included, so a span of 38 gives 20 cells. An odd span rounds down, and a negative
    // one gives an empty text.
    for (int offset = start; offset <= start + span; offset += bytesPerCell) {
        if (offset < 0 || offset >= screenBytes) continue;  // only the screen's own cells are read
        // Offset 158 is row 1, column 80; the next one, 160, is cell 80 and so row 2, column 1.
        const int cell = offset / bytesPerCell;
        text.push_back(static_cast<char>(console.readCellChar(cell / screenColumns + 1, cell % screenColumns + 1)));
    }
    const std::size_t kept = text.find_last_not_of(' ');
    // A field of nothing but blanks has no character to keep and is erased from 0.
    text.erase(kept == std::string::npos ? 0 : kept + 1);
    return text;
}

}  // namespace rur
