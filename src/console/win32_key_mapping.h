#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"

namespace rur {

// A key-down event of the Windows console (KEY_EVENT_RECORD) in plain fields,
// so that its mapping to PC keys is tested on every platform.
struct ConsoleKeyEvent {
    std::uint16_t virtualKey = 0;    // wVirtualKeyCode
    std::uint16_t scanCode = 0;      // wVirtualScanCode: the PC's own scan code
    char16_t character = 0;          // uChar.UnicodeChar, 0 for none
    std::uint32_t controlState = 0;  // dwControlKeyState
    bool keyDown = true;             // bKeyDown
};

// dwControlKeyState bits and virtual-key codes, as wincon.h and winuser.h define them.
namespace winkey {
inline constexpr std::uint32_t rightAlt = 0x0001;
inline constexpr std::uint32_t leftAlt = 0x0002;
inline constexpr std::uint32_t rightCtrl = 0x0004;
inline constexpr std::uint32_t leftCtrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010;
inline constexpr std::uint32_t enhanced = 0x0100;

inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t clear = 0x0C;  // keypad 5 without Num Lock
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t returnKey = 0x0D;
inline constexpr std::uint16_t shiftKey = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t menu = 0x12;
inline constexpr std::uint16_t capital = 0x14;
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t prior = 0x21;
inline constexpr std::uint16_t next = 0x22;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t leftWindows = 0x5B;
inline constexpr std::uint16_t rightWindows = 0x5C;
inline constexpr std::uint16_t apps = 0x5D;
inline constexpr std::uint16_t f1 = 0x70;
inline constexpr std::uint16_t f10 = 0x79;
inline constexpr std::uint16_t f11 = 0x7A;
inline constexpr std::uint16_t f12 = 0x7B;
inline constexpr std::uint16_t numLock = 0x90;
inline constexpr std::uint16_t scrollLock = 0x91;
}  // namespace winkey

// The PC key that the BIOS would report for this key-down event, or nothing
// (a modifier alone, a character without a code page 437 glyph). Extended
// keys come as the terminal decoder gives them, with the PC's numbers for
// Shift, Ctrl and Alt combinations; Alt with a typing key gives that key's
// scan code (Alt+1 to Alt+= the PC's 120-131), and a key the PC has no code
// for with Alt still ends a key wait (keys::unknown). AltGr (Ctrl+Alt with a
// character, as on German keyboards for \ and @) types its character, and
// Alt on the keypad composes one (Alt+0228). Key-up events give
// nothing, except the release of Alt after a code typed on the keypad
// (Alt+0228 for ä), which carries the character.
std::optional<Key> pcKeyFor(const ConsoleKeyEvent& event);

}  // namespace rur
