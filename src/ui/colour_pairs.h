#pragma once

#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// The colour pairs every screen chooses from, by role.

// Normal text; every screen operation returns to it.
inline void useTextColours(const ScreenState& state, TextConsole& console)
{
    console.setColours(state.colours.textFg, state.colours.textBg);
}

// The input field, the lock letters and the head line.
inline void useHighlightColours(const ScreenState& state, TextConsole& console)
{
    console.setColours(state.colours.highlightFg, state.colours.textBg);
}

// Black on the inverse background: the help line, and on a monochrome
// screen everything that has a coloured background of its own.
inline void useInverseColours(const ScreenState& state, TextConsole& console)
{
    console.setColours(0, state.colours.inverseBg);
}

inline void useMessageColours(const ScreenState& state, TextConsole& console)
{
    if (state.colours.monochrome) {
        useInverseColours(state, console);
    } else {
        console.setColours(state.colours.messageFg, state.colours.messageBg);
    }
}

}  // namespace rur
