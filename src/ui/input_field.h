#pragma once

#include <string>

#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// Whether the field turns a to z into capitals as they are typed.
enum class LetterCase { asTyped, upper };

// Lets the user type into the cells of row `row` from `column`: length - 1
// typable cells in overtype, the cell after them only ever holds the cursor.
// Ends on Enter (cursor hidden, normal colours) or ESC (abortRequested set,
// field colours and visible cursor left as they were). The text lives only on
// the screen; read it back with readFieldFromScreen.
void editField(ScreenState& state, TextConsole& console, int row, int column, int length, LetterCase letterCase);

// The characters of span div 2 + 1 cells from (row, column), running on into
// the next rows as the PC's screen memory does, without trailing blanks.
std::string readFieldFromScreen(TextConsole& console, int row, int column, int span);

}  // namespace rur
