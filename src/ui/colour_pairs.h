#pragma once

#include "console/text_console.h"
#include "ui/colour_scheme.h"

namespace rur {

// The colour pairs every screen chooses from, by role.

// Normal text; every screen operation returns to it.
inline void useTextColours(const ColourScheme& colours, TextConsole& console)
{
    console.setColours(colours.textFg, colours.textBg);
}

// The input field, the lock letters and the head line.
inline void useHighlightColours(const ColourScheme& colours, TextConsole& console)
{
    console.setColours(colours.highlightFg, colours.textBg);
}

// Black on the inverse background: the help line, and on a monochrome
// screen everything that has a coloured background of its own.
inline void useInverseColours(const ColourScheme& colours, TextConsole& console)
{
    console.setColours(0, colours.inverseBg);
}

inline void useMessageColours(const ColourScheme& colours, TextConsole& console)
{
    if (colours.monochrome) {
        useInverseColours(colours, console);
    } else {
        console.setColours(colours.messageFg, colours.messageBg);
    }
}

}  // namespace rur
