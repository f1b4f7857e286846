#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"

namespace rur::pc {

// The PC's keys that report their own code with Shift, Ctrl or Alt held:
// the grey block, Tab and the function row. Each keyboard maps its own input
// (an escape sequence, a virtual key and its flags) to one of these and the
// modifiers held; the codes themselves are the PC's, here alone.
enum class Named : std::uint8_t {
    up, down, right, left, home, end, pageUp, pageDown, insert, del, centre, tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct Held {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key the PC reports for `name` with `held`. Where two are held the
// PC's own order decides: Alt before Ctrl before Shift. Shift does not change
// the grey keys; Alt with keypad 5 has no code (keys::unknown).
Key key(Named name, Held held);

// The named key that reports `key` alone or with some modifier.
std::optional<Named> nameOf(Key key);

// Scan codes of the typing keys that matter for Alt.
namespace scan {
inline constexpr std::uint8_t digitOne = 2;    // 1 ... 0 - = are 2 to 13
inline constexpr std::uint8_t digitRowLast = 13;
inline constexpr std::uint8_t backspace = 14;
inline constexpr std::uint8_t tab = 15;
inline constexpr std::uint8_t enter = 28;
}  // namespace scan

// Alt held with a typing key, given by its scan code: the extended key of
// that scan code (Backspace, the letter rows with their punctuation, Enter),
// 120-131 for the digit row, 165 for Tab, keys::unknown for the rest.
Key withAlt(std::uint8_t typingScanCode);

// A typed character beyond ASCII as the key of its code page 437 code. The
// glyphs that stand for control codes (← for ESC, ♪ for CR...) are only
// pictures and are refused; the section sign (21) is a real character.
std::optional<Key> typedCharacter(char32_t codePoint);

}  // namespace rur::pc
