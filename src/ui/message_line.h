#pragma once

#include <string_view>

#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// The message on row 24 with a short tone and " Taste! ", then a wait for
// any key (the status row runs meanwhile). ESC sets abortRequested; the key
// is consumed. Afterwards row 24 is blank and the whole screen scrolls.
void showMessage(ScreenState& state, TextConsole& console, std::string_view text);

// The clock and the lock-key letters S, N, C on row 21. The cursor goes back
// where it was, hidden; the colours in force are normal text.
void updateStatusIndicators(const ColourScheme& colours, TextConsole& console, int timeWidth);

}  // namespace rur
