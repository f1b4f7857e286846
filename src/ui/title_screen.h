#pragma once

#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// The opening screen, which stays as the backdrop of every later one: the head
// block (rows 1-7), the pattern of the work area (rows 8-18) and the foot
// block with the date, the lock letters and the clock (rows 19-23).
void showTitleScreen(const ScreenState& state, TextConsole& console);

}  // namespace rur
