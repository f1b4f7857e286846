#pragma once

#include <string>
#include <string_view>

namespace rur {

// Text from outside (a path as given, a file name) made safe for a
// terminal: control bytes (0 to 31, 127), the C1 controls U+0080 to U+009F
// and bytes that are no UTF-8 are written as \xNN, so that nothing in a
// name can move the cursor, set a title or change the terminal's modes.
// Everything else, umlauts included, stays as it is.
std::string shownEscaped(std::string_view utf8);

}  // namespace rur
