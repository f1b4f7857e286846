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
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;

// Scan codes of extended keys.
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrlHome = 119;
}  // namespace keys

// Bits of the keyboard flag byte.
namespace lockbits {
inline constexpr std::uint8_t scrollLock = 16;
inline constexpr std::uint8_t numLock = 32;
inline constexpr std::uint8_t capsLock = 64;
}  // namespace lockbits

}  // namespace rur
