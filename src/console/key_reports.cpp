/*
 * Maps a reported character and its modifiers to a PC key, first for Enter, Tab, Backspace and
 * ESC, then for typed characters, where Ctrl is applied before Alt. An empty result means the
 * number is no typed character; keys::unknown means a real press that the PC has no code for.
 */
#include "console/key_reports.h"

#include "base/cp437.h"
#include "console/key_sequences.h"

namespace rur {
namespace {

constexpr Key extended(std::uint8_t scanCode) { return Key{scanCode, true}; }

// Ctrl with a typing key, as the PC gives it: letters and a few punctuation
// keys give control codes, Ctrl+2 the NUL key, the rest nothing.
Key withCtrl(int character)
{
    // Both cases give the same code: 'c' and 'C' become 3.
    if (character >= 'a' && character <= 'z') return Key{static_cast<std::uint8_t>(character - 'a' + 1)};
    if (character >= 'A' && character <= 'Z') return Key{static_cast<std::uint8_t>(character - 'A' + 1)};
    switch (character) {
    case '2': case '@': return extended(keys::nul);
    case '6': case '^': return Key{30};
    case '-': case '_': return Key{31};
    case '[': return Key{27};
    case '\\': return Key{28};
    case ']': return Key{29};
    default: return extended(keys::unknown);
    }
}

}  // namespace

std::optional<Key> reportedKey(int codePoint, unsigned modifiers)
{
    const bool alt = (modifiers & (2u | 8u)) != 0;
    const bool ctrl = (modifiers & 4u) != 0;
    const bool shift = (modifiers & 1u) != 0;
    switch (codePoint) {
    case keys::enter:
        // Alt is tested first here and for the keys below, so it wins over Ctrl and Shift held
        // with it.
        if (alt) return extended(28);
        return Key{ctrl ? keys::lineFeed : keys::enter};
    case keys::tab:
        if (alt) return extended(165);
        if (ctrl) return extended(148);
        return shift ? extended(keys::shiftTab) : Key{keys::tab};
    case keys::backspace:
    case 127:
        if (alt) return extended(14);
        return Key{ctrl ? std::uint8_t{127} : keys::backspace};
    case keys::escape:
        return alt ? extended(1) : Key{keys::escape};
    default:
        break;
    }
    // Negative numbers stop here too, so the casts below get only values in range.
    if (codePoint < 32 || codePoint == 127 || codePoint > 0x10FFFF) return std::nullopt;
    Key key;
    if (ctrl) {
        key = withCtrl(codePoint);
    } else if (codePoint < 128) {
        key = Key{static_cast<std::uint8_t>(codePoint)};
    } else {
        const auto code = cp437::fromUnicode(static_cast<char32_t>(codePoint));
        // A code below 32 would be read as a control key, not as the character.
        if (!code || *code < 32) return extended(keys::unknown);
        key = Key{*code};
    }
    // Ctrl+Alt+a arrives here as code 1, which withAlt maps to the same key as Alt+a.
    return alt ? withAlt(key) : key;
}

}  // namespace rur
