#include "console/win32_key_mapping.h"

#include <array>

#include "base/cp437.h"

namespace rur {
namespace {

// The scan codes of one extended key, plain and with each modifier.
struct ExtendedKey {
    std::uint16_t virtualKey;
    std::uint8_t plain;
    std::uint8_t shifted;
    std::uint8_t withCtrl;
    std::uint8_t withAlt;
};

constexpr auto extendedKeys = std::to_array<ExtendedKey>({
    {winkey::home, keys::home, keys::home, keys::ctrlHome, 151},
    {winkey::up, keys::up, keys::up, 141, 152},
    {winkey::prior, keys::pageUp, keys::pageUp, 132, 153},
    {winkey::left, keys::left, keys::left, 115, 155},
    {winkey::right, keys::right, keys::right, 116, 157},
    {winkey::end, keys::end, keys::end, 117, 159},
    {winkey::down, keys::down, keys::down, 145, 160},
    {winkey::next, keys::pageDown, keys::pageDown, 118, 161},
    {winkey::insert, keys::insert, keys::insert, 146, 162},
    {winkey::del, keys::del, keys::del, 147, 163},
    {winkey::f11, 133, 135, 137, 139},
    {winkey::f12, 134, 136, 138, 140},
});

// F1-F10 plain, shifted, with Ctrl and with Alt start at these scan codes.
constexpr std::uint8_t functionKeyBase = keys::f1;
constexpr std::uint8_t shiftedFunctionKeyBase = 84;
constexpr std::uint8_t ctrlFunctionKeyBase = 94;
constexpr std::uint8_t altFunctionKeyBase = 104;
// Alt+1 ... Alt+9, Alt+0.
constexpr std::uint8_t altDigitBase = 120;
constexpr std::uint8_t shiftTab = 15;

bool isModifierOrLock(std::uint16_t virtualKey)
{
    switch (virtualKey) {
    case winkey::shiftKey:
    case winkey::control:
    case winkey::menu:
    case winkey::capital:
    case winkey::numLock:
    case winkey::scrollLock:
    case winkey::leftWindows:
    case winkey::rightWindows:
    case winkey::apps:
        return true;
    default:
        return false;
    }
}

Key extended(std::uint8_t scanCode)
{
    return Key{scanCode, true};
}

std::uint8_t byModifier(std::uint8_t plain, std::uint8_t shifted, std::uint8_t withCtrl, std::uint8_t withAlt,
                        bool shift, bool ctrl, bool alt)
{
    if (alt) return withAlt;
    if (ctrl) return withCtrl;
    if (shift) return shifted;
    return plain;
}

// A typed character as the key of its code page 437 code. The glyphs that
// stand for control codes (← for ESC, ♪ for CR...) are only pictures and are
// refused, as the terminal decoder refuses them; the section sign is a real
// character.
std::optional<Key> typedCharacter(char16_t character)
{
    if (character == 10) return Key{keys::enter};  // Ctrl+Enter
    if (character == 127) return Key{keys::backspace};  // Ctrl+Backspace
    if (character < 128) return Key{static_cast<std::uint8_t>(character)};
    const auto code = cp437::fromUnicode(character);
    if (!code || (*code < 32 && *code != 21)) return std::nullopt;
    return Key{*code};
}

}  // namespace

std::optional<Key> pcKeyFor(const ConsoleKeyEvent& event)
{
    if (!event.keyDown) {
        if (event.virtualKey == winkey::menu && event.character != 0) return typedCharacter(event.character);
        return std::nullopt;
    }
    if (isModifierOrLock(event.virtualKey)) return std::nullopt;
    const bool shift = (event.controlState & winkey::shift) != 0;
    const bool ctrl = (event.controlState & (winkey::leftCtrl | winkey::rightCtrl)) != 0;
    const bool alt = (event.controlState & (winkey::leftAlt | winkey::rightAlt)) != 0;
    const bool altGr = ctrl && alt && event.character != 0;

    if (event.virtualKey >= winkey::f1 && event.virtualKey <= winkey::f10) {
        const auto index = static_cast<std::uint8_t>(event.virtualKey - winkey::f1);
        return extended(static_cast<std::uint8_t>(
            byModifier(functionKeyBase, shiftedFunctionKeyBase, ctrlFunctionKeyBase, altFunctionKeyBase, shift, ctrl,
                       alt) +
            index));
    }
    for (const ExtendedKey& key : extendedKeys) {
        if (key.virtualKey == event.virtualKey) {
            return extended(byModifier(key.plain, key.shifted, key.withCtrl, key.withAlt, shift, ctrl, alt));
        }
    }
    if (event.virtualKey == winkey::tab && shift && !ctrl && !alt) return extended(shiftTab);

    if (alt && !altGr && !ctrl) {
        if (event.virtualKey >= 'A' && event.virtualKey <= 'Z') {
            return extended(static_cast<std::uint8_t>(event.scanCode));
        }
        if (event.virtualKey >= '1' && event.virtualKey <= '9') {
            return extended(static_cast<std::uint8_t>(altDigitBase + (event.virtualKey - '1')));
        }
        if (event.virtualKey == '0') return extended(altDigitBase + 9);
        return std::nullopt;
    }
    if (event.character == 0) {
        // Some consoles (wine's) send these keys without their character.
        switch (event.virtualKey) {
        case winkey::escape: return Key{keys::escape};
        case winkey::returnKey: return Key{keys::enter};
        case winkey::back: return Key{keys::backspace};
        case winkey::tab: return Key{keys::tab};
        default: return std::nullopt;
        }
    }
    return typedCharacter(event.character);
}

}  // namespace rur
