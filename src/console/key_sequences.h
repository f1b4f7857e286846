#pragma once

#include <string_view>

#include "console/key.h"

namespace rur {

// The PC key of a complete escape sequence, given as the bytes after ESC
// ("[1;5C", "OP", "[[A", "[7^"). `alt`: an ESC came at once before it, as
// terminals send a key held with Alt. A sequence no PC key matches is still
// one key press: keys::unknown.
Key keyOfSequence(std::string_view afterEscape, bool alt);

// The PC key of a key typed with Alt held (ESC, then the key at once):
// Alt+letter as the extended key of the letter's scan code, and so on.
Key withAlt(Key key);

}  // namespace rur
