#pragma once

#include "console/terminal_keys.h"

namespace rur::posix {

// The key capabilities of the terminfo entry for $TERM, read through
// ncurses' tinfo; an empty table when the type is unknown.
TerminalKeys terminalKeys();

}  // namespace rur::posix
