#pragma once

#include <cstdint>
#include <string>

#include "base/failure.h"

namespace rur {

class TextConsole;
class DosFiles;

struct ColourScheme {
    std::int16_t textFg = 14;       // yellow
    std::int16_t textBg = 1;        // blue
    std::int16_t inverseBg = 7;     // light grey
    std::int16_t highlightFg = 10;  // light green
    std::int16_t messageFg = 12;    // light red
    std::int16_t messageBg = 0;     // black
    bool monochrome = false;
};

// Takes the colours from FARBEN.DAT in the current directory when there is
// one, notes a monochrome adapter and then shows normal text in light grey.
// Nothing is shown of a failure; it is returned, the last one when several
// came (a missing file, a failed read, a failed closing).
MaybeFailure loadColourScheme(ColourScheme& colours, TextConsole& console, DosFiles& files);

}  // namespace rur
