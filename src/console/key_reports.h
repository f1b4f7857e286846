#pragma once

#include <optional>

#include "console/key.h"

namespace rur {

// The PC key of a key the terminal reports by its character and modifiers
// instead of its usual bytes: xterm's modifyOtherKeys (CSI 27;m;c ~) and the
// kitty keyboard protocol (CSI c;m u), which tell Ctrl+Enter, Ctrl+Tab,
// Ctrl+Backspace and Alt+Esc from Enter, Tab, Backspace and ESC.
// `modifiers`: xterm's bits (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::optional<Key> reportedKey(int codePoint, unsigned modifiers);

}  // namespace rur
