#include "console/win32_key_mapping.h"

#include <array>

#include "console/pc_keys.h"

namespace rur {
namespace {

// The named PC keys by their virtual key; without the enhanced flag the
// grey block's are the keypad's.
struct NamedKey {
    std::uint16_t virtualKey;
    pc::Named name;
};

constexpr auto greyKeys = std::to_array<NamedKey>({
    {winkey::home, pc::Named::home},
    {winkey::up, pc::Named::up},
    {winkey::prior, pc::Named::pageUp},
    {winkey::left, pc::Named::left},
    {winkey::right, pc::Named::right},
    {winkey::end, pc::Named::end},
    {winkey::down, pc::Named::down},
    {winkey::next, pc::Named::pageDown},
    {winkey::insert, pc::Named::insert},
    {winkey::del, pc::Named::del},
    {winkey::clear, pc::Named::centre},
});

constexpr std::uint16_t numpad0 = 0x60;
constexpr std::uint16_t numpad9 = 0x69;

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

// A typed character as the key of its code page 437 code.
std::optional<Key> typedCharacter(char16_t character)
{
    // Ctrl+Enter and Ctrl+J give the line feed, 10, and Ctrl+Backspace 127,
    // as on the PC: neither is Enter or Backspace.
    if (character < 128) return Key{static_cast<std::uint8_t>(character)};
    return pc::typedCharacter(character);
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

    const pc::Held held{shift, ctrl, alt};

    if (event.virtualKey >= winkey::f1 && event.virtualKey <= winkey::f10) {
        return pc::key(static_cast<pc::Named>(static_cast<int>(pc::Named::f1) + (event.virtualKey - winkey::f1)), held);
    }
    if (event.virtualKey == winkey::f11) return pc::key(pc::Named::f11, held);
    if (event.virtualKey == winkey::f12) return pc::key(pc::Named::f12, held);
    // Without the enhanced flag these are the keypad's, where Alt composes a character.
    const bool keypad = (event.controlState & winkey::enhanced) == 0;
    for (const NamedKey& key : greyKeys) {
        if (key.virtualKey != event.virtualKey) continue;
        if (alt && keypad) return std::nullopt;
        return pc::key(key.name, held);
    }
    if (event.virtualKey == winkey::tab) return pc::key(pc::Named::tab, held);

    // With Ctrl and Alt held and no character, Alt wins, as on the PC.
    if (alt && !altGr) {
        if (event.virtualKey >= numpad0 && event.virtualKey <= numpad9) return std::nullopt;  // composes a character
        // Tab and the digit row keep their PC codes; a scan code beyond a byte has none.
        if (event.scanCode == pc::scan::tab || event.scanCode > 0xFF) return Key{keys::unknown, true};
        return pc::withAlt(static_cast<std::uint8_t>(event.scanCode));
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
