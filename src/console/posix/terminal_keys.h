#pragma once

#include "console/terminal_keys.h"

namespace rur::posix {

// What the terminfo entry for $TERM says, read once through ncurses' tinfo.
struct TerminfoFacts {
    // 8 when the terminal type is unknown, below 8 (also -1) for a
    // monochrome one.
    int colours = 8;
    // The key capabilities; an empty table when the type is unknown.
    TerminalKeys keys;
};

// `fd`: the terminal, which terminfo asks for its size.
TerminfoFacts readTerminfo(int fd);

}  // namespace rur::posix
