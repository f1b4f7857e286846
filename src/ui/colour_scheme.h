#pragma once

#include <cstdint>

namespace rur {

struct ColourScheme {
    std::int16_t textFg = 14;       // yellow
    std::int16_t textBg = 1;        // blue
    std::int16_t inverseBg = 7;     // light grey
    std::int16_t highlightFg = 10;  // light green
    std::int16_t messageFg = 12;    // light red
    std::int16_t messageBg = 0;     // black
    bool monochrome = false;
};

}  // namespace rur
