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
    {winkey::prior, keys::pageUp, keys::pageUp, keys::ctrlPageUp, 153},
    {winkey::left, keys::left, keys::left, keys::ctrlLeft, 155},
    {winkey::right, keys::right, keys::right, keys::ctrlRight, 157},
    {winkey::end, keys::end, keys::end, keys::ctrlEnd, 159},
    {winkey::down, keys::down, keys::down, 145, 160},
    {winkey::next, keys::pageDown, keys::pageDown, keys::ctrlPageDown, 161},
    {winkey::insert, keys::insert, keys::insert, 146, 162},
    {winkey::del, keys::del, keys::del, 147, 163},
    {winkey::clear, keys::centre, keys::centre, 143, keys::unknown},
});

// F11 and F12, which the keypad does not have.
constexpr auto functionKeys11And12 = std::to_array<ExtendedKey>({
    {winkey::f11, keys::f11, 135, 137, 139},
    {winkey::f12, keys::f12, 136, 138, 140},
});

// F1-F10 plain, shifted, with Ctrl and with Alt start at these scan codes.
constexpr std::uint8_t functionKeyBase = keys::f1;
constexpr std::uint8_t shiftedFunctionKeyBase = 84;
constexpr std::uint8_t ctrlFunctionKeyBase = 94;
constexpr std::uint8_t altFunctionKeyBase = 104;
// Tab with Ctrl and with Alt.
constexpr std::uint8_t ctrlTab = 148;
constexpr std::uint8_t altTab = 165;
// The scan codes of the digit row, 1 to =, and what the PC gives for them with Alt.
constexpr std::uint16_t digitRowFirst = 2;
constexpr std::uint16_t digitRowLast = 13;
constexpr std::uint8_t altDigitRowBase = 120;
constexpr std::uint16_t numpad0 = 0x60;
constexpr std::uint16_t numpad9 = 0x69;

// The typing keys that report their own scan code with Alt: Backspace, the
// letter rows with their punctuation, Enter.
bool hasAltCode(std::uint16_t scanCode)
{
    return scanCode == 14 || (scanCode >= 16 && scanCode <= 28) || (scanCode >= 30 && scanCode <= 41) ||
           (scanCode >= 43 && scanCode <= 53);
}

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
    // Ctrl+Enter and Ctrl+J give the line feed, 10, and Ctrl+Backspace 127,
    // as on the PC: neither is Enter or Backspace.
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
    for (const ExtendedKey& key : functionKeys11And12) {
        if (key.virtualKey == event.virtualKey) {
            return extended(byModifier(key.plain, key.shifted, key.withCtrl, key.withAlt, shift, ctrl, alt));
        }
    }
    // Without the enhanced flag these are the keypad's, where Alt composes a character.
    const bool keypad = (event.controlState & winkey::enhanced) == 0;
    for (const ExtendedKey& key : extendedKeys) {
        if (key.virtualKey != event.virtualKey) continue;
        if (alt && keypad) return std::nullopt;
        return extended(byModifier(key.plain, key.shifted, key.withCtrl, key.withAlt, shift, ctrl, alt));
    }
    if (event.virtualKey == winkey::tab) {
        if (alt) return extended(altTab);
        if (ctrl) return extended(ctrlTab);
        if (shift) return extended(keys::shiftTab);
        return Key{keys::tab};
    }

    // With Ctrl and Alt held and no character, Alt wins, as on the PC.
    if (alt && !altGr) {
        if (event.virtualKey >= numpad0 && event.virtualKey <= numpad9) return std::nullopt;  // composes a character
        if (event.scanCode >= digitRowFirst && event.scanCode <= digitRowLast) {
            return extended(static_cast<std::uint8_t>(altDigitRowBase + (event.scanCode - digitRowFirst)));
        }
        if (hasAltCode(event.scanCode)) return extended(static_cast<std::uint8_t>(event.scanCode));
        return extended(keys::unknown);
    }
    if (event.character == 0) {
        // Some consoles (wine's) send these keys without their character.
        switch (event.virtualKey) {
        case winkey::escape: return Key{keys::escape};
        case winkey::returnKey: return Key{ctrl ? keys::lineFeed : keys::enter};
        case winkey::back: return Key{ctrl ? std::uint8_t{127} : keys::backspace};
        default: return std::nullopt;
        }
    }
    return typedCharacter(event.character);
}

}  // namespace rur
