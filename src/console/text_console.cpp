/*
 * Edits an in-memory grid of cells as text is written and passes it to the display device. The
 * cursor, the scroll region and an owed line break together decide where the next character lands.
 * Finished lines offer the grid for a possible frame, while key polls, input waits and flushes
 * present it.
 */
#include "console/text_console.h"

#include <algorithm>
#include <cstdio>

namespace rur {

TextConsole::TextConsole(ConsoleDevice& device, ErrorNumber& lastError)
    : device_(device), record_(lastError)
{
}

// Row 25 counts even when the region ends above it, as the initial rows 1 to 24 do.
bool TextConsole::inRegionOrLastRow(int row) const
{
    return (row >= scrollTop_ && row <= scrollBottom_) || row == screenRows;
}

void TextConsole::moveCursor(int row, int column)
{
    if (!inRegionOrLastRow(row) || column < 1 || column > screenColumns) {
        record_(err::invalidArgument);
        return;
    }
    screen_.cursorRow = row;
    screen_.cursorColumn = column;
    // An owed break belongs to the old position; kept, it would push the next character off the
    // chosen row.
    breakPending_ = false;
}

void TextConsole::showCursor(bool visible) { screen_.cursorVisible = visible; }

void TextConsole::setColours(int foreground, int background)
{
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
        record_(err::invalidArgument);
        return;
    }
    // Foregrounds 16 to 31 are colours 0 to 15 with the blink bit set. Background bit 3 is
    // dropped, as blinking occupies bit 7: setColours(30, 9) gives 0x80 | 0x10 | 0x0E = 0x9E, the
    // same as setColours(30, 1).
    const unsigned blink = foreground >= 16 ? 0x80u : 0u;
    attribute_ = static_cast<std::uint8_t>(blink | ((static_cast<unsigned>(background) & 7u) << 4) |
                                           (static_cast<unsigned>(foreground) & 15u));
}

void TextConsole::scrollUp()
{
    auto rowStart = [this](int row) { return screen_.cells.begin() + static_cast<std::ptrdiff_t>(ScreenBuffer::index(row, 1)); };
    // The ranges overlap, but the destination comes first, so a forward copy reads each row before
    // overwriting it. A one-row region copies nothing and is only blanked.
    std::copy(rowStart(scrollTop_ + 1), rowStart(scrollBottom_ + 1), rowStart(scrollTop_));
    std::fill(rowStart(scrollBottom_), rowStart(scrollBottom_ + 1), Cell{' ', attribute_});
}

// On row 25 below the region the cursor just returns to column 1, so further text overwrites that
// row and nothing scrolls.
void TextConsole::lineBreak()
{
    screen_.cursorColumn = 1;
    if (screen_.cursorRow == scrollBottom_) {
        scrollUp();
    } else if (screen_.cursorRow < screenRows) {
        ++screen_.cursorRow;
    }
}

// Codes are stored uninterpreted, so a newline byte fills a cell. Filling column 80 only notes the
// break: a full bottom row scrolls when more text comes, not before.
void TextConsole::putCharacter(std::uint8_t code)
{
    if (breakPending_) {
        breakPending_ = false;
        lineBreak();
    }
    screen_.at(screen_.cursorRow, screen_.cursorColumn) = Cell{code, attribute_};
    if (screen_.cursorColumn == screenColumns) {
        breakPending_ = true;
    } else {
        ++screen_.cursorColumn;
    }
}

void TextConsole::write(std::string_view text)
{
    for (const char byte : text) putCharacter(static_cast<std::uint8_t>(byte));
}

void TextConsole::writeLine(std::string_view text)
{
    write(text);
    // A row filled to column 80 already owes its line break; pay it once.
    breakPending_ = false;
    lineBreak();
    // A finished line is where a frame may go out while the program works:
    // a list appears whole line by line, as soon as each is written when the
    // work is slow, and at no more frames a second than the device allows.
    device_.update(screen_);
}

void TextConsole::tabTo(int column)
{
    if (column < 1 || column > screenColumns) {
        record_(err::invalidArgument);
        return;
    }
    if (breakPending_) {
        breakPending_ = false;
        lineBreak();
    }
    // A column to the left is reached on the next row: from column 30, tabTo(10) breaks the line
    // and writes nine blanks.
    if (screen_.cursorColumn > column) lineBreak();
    while (screen_.cursorColumn < column) putCharacter(' ');
}

void TextConsole::setScrollRegion(int top, int bottom)
{
    if (top < 1 || bottom > screenRows || top > bottom) {
        record_(err::invalidArgument);
        return;
    }
    scrollTop_ = top;
    scrollBottom_ = bottom;
    screen_.cursorRow = top;
    screen_.cursorColumn = 1;
    breakPending_ = false;
}

void TextConsole::setScrollRegion() { setScrollRegion(1, screenRows); }

void TextConsole::clearRegion()
{
    const Cell blank{' ', attribute_};
    for (int row = scrollTop_; row <= scrollBottom_; ++row) {
        for (int column = 1; column <= screenColumns; ++column) screen_.at(row, column) = blank;
    }
    // Row 25 is blanked even when it lies outside the region.
    for (int column = 1; column <= screenColumns; ++column) screen_.at(screenRows, column) = blank;
    screen_.cursorRow = scrollTop_;
    screen_.cursorColumn = 1;
    breakPending_ = false;
}

// Gives the row where the next character will land, without paying the owed break: scrolling keeps
// the row number, and row 25 has none below it.
int TextConsole::cursorRow() const
{
    if (!breakPending_) return screen_.cursorRow;
    if (screen_.cursorRow == scrollBottom_ || screen_.cursorRow == screenRows) return screen_.cursorRow;
    return screen_.cursorRow + 1;
}

int TextConsole::cursorColumn() const { return breakPending_ ? 1 : screen_.cursorColumn; }

// A result of 0 may also be a stored character code.
std::uint8_t TextConsole::readCellChar(int row, int column) const
{
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
        record_(err::invalidArgument);
        return 0;
    }
    return screen_.at(row, column).character;
}

std::optional<Key> TextConsole::pollKey()
{
    device_.present(screen_);
    return device_.pollKey();
}

std::uint8_t TextConsole::lockKeyState() { return device_.lockKeyState(); }

bool TextConsole::isMonochrome() { return device_.isMonochrome(); }

std::string TextConsole::timeText()
{
    const LocalTime now = device_.localTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
    return text;
}

std::string TextConsole::dateText()
{
    const LocalTime now = device_.localTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100, now.year % 10000);
    return text;
}

void TextConsole::playTone(int frequencyHz, int durationTicks) { device_.playTone(frequencyHz, durationTicks); }


void TextConsole::waitForInput()
{
    // What the last pass drew (the clock) must be visible while we sleep.
    device_.present(screen_);
    device_.waitForInput();
}

void TextConsole::flush() { device_.present(screen_); }

}  // namespace rur
