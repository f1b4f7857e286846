#pragma once

#include <string_view>

#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// Windows are given by the rows of their top and bottom frame lines and the
// columns of their left and right frame lines.

// Text at a row and column, positioned for drawing: the cursor is hidden.
void drawAt(TextConsole& console, int row, int column, std::string_view text);

// Double frame with a blank interior in the colours in force; the cursor is
// left hidden at (1, 1), or just behind the shadow when there is one.
void drawBox(const ScreenState& state, TextConsole& console, int top, int bottom, int left, int right,
             bool withShadow);

// The background pattern, black on cyan, strictly between the given frame
// coordinates; the colours go back to normal text afterwards.
void fillPattern(const ScreenState& state, TextConsole& console, int top, int bottom, int left, int right);

// A block shadow: the window's outline moved one row down and one column
// right, in the colours in force.
void drawShadow(TextConsole& console, int top, int bottom, int left, int right);

// Row 24 blanked, then the text centred with a blank on each side in black
// on the inverse background.
void showHelpLine(const ScreenState& state, TextConsole& console, std::string_view text);

// Row 24 blanked in the colours in force; the cursor's visibility stays.
void clearMessageLine(const ScreenState& state, TextConsole& console);

}  // namespace rur
