#pragma once

#include <cstdint>

namespace rur {

// A PC key: a character code, or an extended key (code 0 then a scan code),
// in which case `code` holds the scan code.
struct Key {
    std::uint8_t code = 0;
    bool extended = false;

    friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t lineFeed = 10;  // Ctrl+Enter
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;

// Scan codes of extended keys.
// A key press the PC has no code for (a terminal's sequence that no PC key
// sends): an extended key that no screen acts on.
inline constexpr std::uint8_t unknown = 0;
// Ctrl+2: the PC's NUL key.
inline constexpr std::uint8_t nul = 3;
inline constexpr std::uint8_t shiftTab = 15;
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t centre = 76;  // keypad 5 without Num Lock
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t ctrlPageUp = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
}  // namespace keys

// Bits of the keyboard flag byte.
namespace lockbits {
inline constexpr std::uint8_t scrollLock = 16;
inline constexpr std::uint8_t numLock = 32;
inline constexpr std::uint8_t capsLock = 64;
}  // namespace lockbits

}  // namespace rur
