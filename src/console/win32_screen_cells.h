#pragma once

#include <cstdint>

#include "console/screen_buffer.h"

namespace rur {

// A cell as the Windows console's CHAR_INFO holds it.
struct ConsoleCell {
    char16_t character = u' ';
    std::uint16_t attributes = 0x07;

    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// The console uses the PC's attribute layout, but bit 7 is a bright
// background there, not blinking: a blinking cell is shown steady, on the
// background's low three bits. The glyph is the code page 437 one.
ConsoleCell consoleCell(const Cell& cell);

}  // namespace rur
