#pragma once

#include <string_view>

#include "console/text_console.h"
#include "ui/colour_scheme.h"
#include "ui/screen_layout.h"

namespace rur {

enum class Shadow { none, cast };

// Text at a row and column, positioned for drawing: the cursor is hidden.
void drawAt(TextConsole& console, int row, int column, std::string_view text);

// Double border with a blank interior in the colours in force; the cursor
// is left hidden at (1, 1), or just behind the shadow when there is one.
void drawBox(TextConsole& console, const Box& box, Shadow shadow);

// The background pattern (the shade character 177), black on cyan,
// strictly between the area's border coordinates; the colours go back to
// normal text afterwards.
void fillPattern(const ColourScheme& colours, TextConsole& console, const Box& area);

// A block shadow: the box's outline moved one row down and one column
// right, in the colours in force.
void drawShadow(TextConsole& console, const Box& box);

// Row 24 blanked, then the text centred with a blank on each side in black
// on the inverse background.
void showHelpLine(const ColourScheme& colours, TextConsole& console, std::string_view text);

// Row 24 blanked in the colours in force; the cursor's visibility stays.
void clearMessageLine(TextConsole& console);

}  // namespace rur
