/*
 * Shows messages on row 24 and keeps the clock and lock letters current while a prompt waits.
 * showMessage draws its text, adds the hint through showKeyHint and then stays in waitForKey,
 * which calls updateStatusIndicators on each pass. Both of these helpers note the cursor position
 * and restore it, so they can draw in the middle of a caller's input.
 */
#include "ui/message_line.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "console/key.h"
#include "ui/boxes.h"
#include "ui/colour_pairs.h"
#include "ui/screen_layout.h"

namespace rur {

namespace {

// Rounds down where C++ division cuts towards zero: -1 by 3 gives -1, not 0. The divisor must be
// positive.
int floorDiv(int value, int divisor)
{
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

void showMessage(ScreenState& state, TextConsole& console, std::string_view text)
{
    // The caller may have narrowed scrolling to the work area; row 24 must be reachable.
    console.setScrollRegion();
    clearMessageLine(console);
    console.playTone(100, 4);
    console.moveCursor(layout::messageRow, 2);
    console.showCursor(false);
    useMessageColours(state.colours, console);
    std::string padded = " ";
    padded.append(text);
    padded.push_back(' ');
    // Keep an overlong text on its row.
    padded.resize(std::min(padded.size(), static_cast<std::size_t>(screenColumns - 1)));
    // At most 79 characters from column 2 end in column 80; the hint then covers columns 72 to 79
    // of a long text.
    console.write(padded);
    showKeyHint(state.colours, console);

    const Key key = waitForKey(state.colours, console);
    // An extended key starts with code 0, so only a plain ESC counts.
    if (!key.extended && key.code == keys::escape) state.abortRequested = true;
    clearMessageLine(console);
}

void showKeyHint(const ColourScheme& colours, TextConsole& console)
{
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    useMessageColours(colours, console);
    drawAt(console, layout::messageRow, layout::keyHintColumn, " Taste! ");
    useTextColours(colours, console);
    console.moveCursor(row, column);
}

void updateStatusIndicators(const ColourScheme& colours, TextConsole& console, int timeWidth)
{
    useTextColours(colours, console);
    const int row = console.cursorRow();
    const int column = console.cursorColumn();

    const std::string time = console.timeText();
    const auto width = static_cast<std::size_t>(std::max(0, timeWidth));
    // Width 8 starts at 73 - 2 = 71 with the whole time, width 5 at 72 with HH:MM. A negative
    // width shows no digits.
    drawAt(console, layout::statusRow, layout::clockAnchorColumn - floorDiv(timeWidth, 3),
           std::string_view(time).substr(0, width));

    useHighlightColours(colours, console);
    const std::uint8_t locks = console.lockKeyState();
    // A lock that is off writes a blank, which wipes the letter of an earlier pass.
    drawAt(console, layout::statusRow, layout::scrollLockColumn, (locks & lockbits::scrollLock) != 0 ? "S" : " ");
    drawAt(console, layout::statusRow, layout::numLockColumn, (locks & lockbits::numLock) != 0 ? "N" : " ");
    drawAt(console, layout::statusRow, layout::capsLockColumn, (locks & lockbits::capsLock) != 0 ? "C" : " ");
    useTextColours(colours, console);

    console.moveCursor(row, column);
}

}  // namespace rur
