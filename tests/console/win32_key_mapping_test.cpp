/*
 * Checks how pcKeyFor turns one Windows console key event into a PC key, or into nothing when the
 * event types no key. One table pairs key-down events with the expected codes, and a few key-up
 * events follow. A last table sends the same keystroke two ways, as an event through pcKeyFor and
 * as terminal bytes through KeyDecoder, and requires equal results. A change to either side that
 * moves a code therefore shows up here.
 */
#include "console/win32_key_mapping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace rur {
namespace {

// These bits are ORed together into the fourth field of an event. Left Ctrl and left Alt stand in
// for the plain modifiers; rows that need the right-hand key name it themselves, such as Ctrl+End
// with rightCtrl and Alt+M with rightAlt.
constexpr std::uint32_t ctrl = winkey::leftCtrl;
constexpr std::uint32_t alt = winkey::leftAlt;
constexpr std::uint32_t shift = winkey::shift;
// Not a modifier: it tells the separate cursor keys from those on the keypad. Left gives the same
// key with or without it, but with Alt held it decides: Home with the bit is code 151, Home
// without it belongs to a keypad composition and gives no key.
constexpr std::uint32_t enhanced = winkey::enhanced;

struct Case {
    const char* what;
    // In order: the virtual key, its scan code, the UTF-16 character (0 if the event carries none)
    // and the state bits. A fifth field, left out in the tables, is false for a release.
    ConsoleKeyEvent event;
    // An empty value means that nothing was typed, as for Shift alone. That differs from
    // extendedKey(keys::unknown), which is a keystroke the program does receive although the PC
    // has no code for it, as for Alt+Space.
    std::optional<Key> expected;
};

// Takes the code page 437 code, not the Unicode value: ä arrives as U+00E4 and is expected as
// 0x84.
Key character(std::uint8_t code) { return Key{code, false}; }
// The number is the code the PC reports, which may differ from the event's scan code: F11 comes in
// with 87 and is expected as 133.
Key extendedKey(std::uint8_t scanCode) { return Key{scanCode, true}; }

TEST(Win32KeyMapping, EventsBecomeThePcKeysOfTheBios)
{
    // Alt with a letter keeps the scan code, so A stays 30, while the digit row is shifted by 118:
    // 1 has scan code 2 and gives 120, minus has 12 and gives 130. Left Ctrl with right Alt is how
    // AltGr arrives, so those rows expect the typed character, such as @, and no Alt code. Where
    // the character is 0, the virtual key has to decide: Enter still gives Enter, and
    // Ctrl+Backspace still gives 127.
    const Case cases[] = {
        {"a", {'A', 30, u'a', 0}, character('a')},
        {"A with Shift", {'A', 30, u'A', shift}, character('A')},
        {"Enter", {winkey::returnKey, 28, u'\r', 0}, character(keys::enter)},
        {"keypad Enter", {winkey::returnKey, 28, u'\r', enhanced}, character(keys::enter)},
        // A line feed is no Enter: the field refuses it, as on the PC.
        {"Ctrl+Enter", {winkey::returnKey, 28, u'\n', ctrl}, character(keys::lineFeed)},
        {"Ctrl+J", {'J', 36, u'\n', ctrl}, character(keys::lineFeed)},
        {"Ctrl+Enter without its character", {winkey::returnKey, 28, 0, ctrl}, character(keys::lineFeed)},
        {"Backspace", {winkey::back, 14, u'\b', 0}, character(keys::backspace)},
        {"Ctrl+Backspace", {winkey::back, 14, 127, ctrl}, character(127)},
        {"Ctrl+Backspace without its character", {winkey::back, 14, 0, ctrl}, character(127)},
        {"ESC", {winkey::escape, 1, 27, 0}, character(keys::escape)},
        {"ESC without its character, as wine sends it", {winkey::escape, 1, 0, 0}, character(keys::escape)},
        {"Enter without its character", {winkey::returnKey, 28, 0, 0}, character(keys::enter)},
        {"Tab", {winkey::tab, 15, u'\t', 0}, character(keys::tab)},
        {"Shift+Tab", {winkey::tab, 15, u'\t', shift}, extendedKey(15)},
        {"Ctrl+A", {'A', 30, 1, ctrl}, character(1)},
        {"umlaut", {0xDE, 40, u'\u00e4', 0}, character(0x84)},
        {"sharp s", {0xDB, 12, u'\u00df', 0}, character(0xE1)},
        {"section sign", {0x33, 4, u'\u00a7', shift}, character(21)},
        {"AltGr backslash", {0xDB, 12, u'\\', winkey::rightAlt | winkey::leftCtrl}, character('\\')},
        {"AltGr at", {'Q', 16, u'@', winkey::rightAlt | winkey::leftCtrl}, character('@')},
        {"no glyph: euro sign", {'E', 18, u'\u20ac', winkey::rightAlt | winkey::leftCtrl}, std::nullopt},
        {"no glyph: a lone surrogate", {0, 0, char16_t{0xD83D}, 0}, std::nullopt},
        {"a picture of ESC is no ESC", {0, 0, u'\u2190', 0}, std::nullopt},
        {"Left", {winkey::left, 75, 0, enhanced}, extendedKey(keys::left)},
        {"keypad Left", {winkey::left, 75, 0, 0}, extendedKey(keys::left)},
        {"Shift+Right", {winkey::right, 77, 0, enhanced | shift}, extendedKey(keys::right)},
        {"Up", {winkey::up, 72, 0, enhanced}, extendedKey(keys::up)},
        {"Down", {winkey::down, 80, 0, enhanced}, extendedKey(keys::down)},
        {"Home", {winkey::home, 71, 0, enhanced}, extendedKey(keys::home)},
        {"End", {winkey::end, 79, 0, enhanced}, extendedKey(keys::end)},
        {"Page Up", {winkey::prior, 73, 0, enhanced}, extendedKey(keys::pageUp)},
        {"Page Down", {winkey::next, 81, 0, enhanced}, extendedKey(keys::pageDown)},
        {"Insert", {winkey::insert, 82, 0, enhanced}, extendedKey(keys::insert)},
        {"Delete", {winkey::del, 83, 0, enhanced}, extendedKey(keys::del)},
        {"Ctrl+Home", {winkey::home, 71, 0, enhanced | ctrl}, extendedKey(keys::ctrlHome)},
        {"Ctrl+End", {winkey::end, 79, 0, enhanced | winkey::rightCtrl}, extendedKey(117)},
        {"Ctrl+Left", {winkey::left, 75, 0, enhanced | ctrl}, extendedKey(115)},
        {"Ctrl+Right", {winkey::right, 77, 0, enhanced | ctrl}, extendedKey(116)},
        {"Ctrl+Page Up", {winkey::prior, 73, 0, enhanced | ctrl}, extendedKey(132)},
        {"Alt+Home", {winkey::home, 71, 0, enhanced | alt}, extendedKey(151)},
        {"Alt+Up", {winkey::up, 72, 0, enhanced | alt}, extendedKey(152)},
        {"Ctrl+Down", {winkey::down, 80, 0, enhanced | ctrl}, extendedKey(145)},
        {"F1", {winkey::f1, 59, 0, 0}, extendedKey(59)},
        {"F10", {winkey::f10, 68, 0, 0}, extendedKey(68)},
        {"Shift+F1", {winkey::f1, 59, 0, shift}, extendedKey(84)},
        {"Ctrl+F5", {winkey::f1 + 4, 63, 0, ctrl}, extendedKey(98)},
        {"Alt+F10", {winkey::f10, 68, 0, alt}, extendedKey(113)},
        {"F11", {winkey::f11, 87, 0, 0}, extendedKey(133)},
        {"F12", {winkey::f12, 88, 0, 0}, extendedKey(134)},
        {"Shift+F12", {winkey::f12, 88, 0, shift}, extendedKey(136)},
        {"Ctrl+F11", {winkey::f11, 87, 0, ctrl}, extendedKey(137)},
        {"Alt+F12", {winkey::f12, 88, 0, alt}, extendedKey(140)},
        {"Alt+A", {'A', 30, u'a', alt}, extendedKey(30)},
        {"Alt+X", {'X', 45, u'x', alt}, extendedKey(45)},
        {"Alt+M", {'M', 50, u'm', winkey::rightAlt}, extendedKey(50)},
        {"Alt+1", {'1', 2, u'1', alt}, extendedKey(120)},
        {"Alt+0", {'0', 11, u'0', alt}, extendedKey(129)},
        {"Alt+comma", {0xBC, 51, u',', alt}, extendedKey(51)},
        {"Alt+minus", {0xBD, 12, u'-', alt}, extendedKey(130)},
        {"Alt+Backspace", {winkey::back, 14, u'\b', alt}, extendedKey(14)},
        {"Alt+Enter", {winkey::returnKey, 28, u'\r', alt}, extendedKey(28)},
        {"Alt+Tab", {winkey::tab, 15, u'\t', alt}, extendedKey(165)},
        {"Ctrl+Tab", {winkey::tab, 15, 0, ctrl}, extendedKey(148)},
        {"Ctrl+Alt+A, no character: Alt wins", {'A', 30, 0, ctrl | alt}, extendedKey(30)},
        {"Alt+Space has no PC code but is a key", {0x20, 57, u' ', alt}, extendedKey(keys::unknown)},
        {"Alt+F1 is no Alt code", {winkey::f1, 59, 0, alt}, extendedKey(104)},
        {"Alt on the keypad composes: no key yet", {0x64, 75, 0, alt}, std::nullopt},
        {"Alt+keypad Home (no Num Lock) composes too", {winkey::home, 71, 0, alt}, std::nullopt},
        {"keypad 5 without Num Lock", {winkey::clear, 76, 0, 0}, extendedKey(keys::centre)},
        {"Ctrl+keypad 5", {winkey::clear, 76, 0, ctrl}, extendedKey(143)},
        {"Shift alone", {winkey::shiftKey, 42, 0, shift}, std::nullopt},
        {"Ctrl alone", {winkey::control, 29, 0, ctrl}, std::nullopt},
        {"Alt alone", {winkey::menu, 56, 0, alt}, std::nullopt},
        {"Caps Lock", {winkey::capital, 58, 0, 0}, std::nullopt},
        {"Num Lock", {winkey::numLock, 69, 0, enhanced}, std::nullopt},
        {"Scroll Lock", {winkey::scrollLock, 70, 0, 0}, std::nullopt},
        {"Windows key", {winkey::leftWindows, 91, 0, enhanced}, std::nullopt},
        {"Ctrl+Space types no zero", {0x20, 57, 0, ctrl}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pcKeyFor(c.event), c.expected) << c.what;
}

TEST(Win32KeyMapping, OnlyTheReleaseOfAltAfterAKeypadCodeTypesAKeyUp)
{
    // Holding Alt and typing a number on the keypad composes a character, which Windows delivers
    // with the release of Alt. The state is 0 because Alt is already up by then.
    ConsoleKeyEvent released{winkey::menu, 56, u'\u00e4', 0, false};
    EXPECT_EQ(pcKeyFor(released), character(0x84));
    // This release carries its character too, so a mapping that looked at the character alone
    // would type each letter twice.
    ConsoleKeyEvent letterUp{'A', 30, u'a', 0, false};
    EXPECT_EQ(pcKeyFor(letterUp), std::nullopt);
    // A key without a character must be ignored on release as well, or one press of Left would
    // count as two.
    ConsoleKeyEvent leftUp{winkey::left, 75, 0, enhanced, false};
    EXPECT_EQ(pcKeyFor(leftUp), std::nullopt);
}

// The same key gives the same PC key in a Windows console as in a Unix
// terminal, as far as the terminal can tell keys apart.
TEST(Win32KeyMapping, ExtendedKeysAreThoseTheTerminalDecoderGives)
{
    struct Pair {
        std::string sequence;
        ConsoleKeyEvent event;
    };
    // Some keystrokes share their bytes: a line feed stands for both Ctrl+Enter and Ctrl+J, so it
    // is paired with each. In the sequences the number after the semicolon is the modifier: 2 for
    // Shift, 3 for Alt, 5 for Ctrl. A literal such as ESC followed by A is written in two pieces
    // because a hex escape would otherwise swallow the A as another digit.
    const Pair pairs[] = {
        {"\x1b[A", {winkey::up, 72, 0, enhanced}},      {"\x1b[B", {winkey::down, 80, 0, enhanced}},
        {"\x1b[C", {winkey::right, 77, 0, enhanced}},   {"\x1b[D", {winkey::left, 75, 0, enhanced}},
        {"\x1b[H", {winkey::home, 71, 0, enhanced}},    {"\x1b[F", {winkey::end, 79, 0, enhanced}},
        {"\x1b[2~", {winkey::insert, 82, 0, enhanced}}, {"\x1b[3~", {winkey::del, 83, 0, enhanced}},
        {"\x1b[5~", {winkey::prior, 73, 0, enhanced}},  {"\x1b[6~", {winkey::next, 81, 0, enhanced}},
        {"\x1b[1;5H", {winkey::home, 71, 0, enhanced | ctrl}},
        {"\x1bOP", {winkey::f1, 59, 0, 0}},             {"\x1bOS", {winkey::f1 + 3, 62, 0, 0}},
        {"\x1b[15~", {winkey::f1 + 4, 63, 0, 0}},       {"\x1b[21~", {winkey::f10, 68, 0, 0}},
        {"\r", {winkey::returnKey, 28, u'\r', 0}},      {"\x7f", {winkey::back, 14, u'\b', 0}},
        {"\n", {winkey::returnKey, 28, u'\n', ctrl}},   {"\n", {'J', 36, u'\n', ctrl}},
        {"\xc3\xa4", {0xDE, 40, u'\u00e4', 0}},         {"\xc2\xa7", {0x33, 4, u'\u00a7', shift}},
        {"\xe2\x86\x90", {0, 0, u'\u2190', 0}},
        {"\x1b[1;5D", {winkey::left, 75, 0, enhanced | ctrl}},
        {"\x1b[1;3A", {winkey::up, 72, 0, enhanced | alt}},
        {"\x1b[1;5F", {winkey::end, 79, 0, enhanced | ctrl}},
        {"\x1b[Z", {winkey::tab, 15, u'\t', shift}},
        {"\x1b[1;2P", {winkey::f1, 59, 0, shift}},
        {"\x1b[15;5~", {winkey::f1 + 4, 63, 0, ctrl}},
        {"\x1b[21;3~", {winkey::f10, 68, 0, alt}},
        {"\x1b[23~", {winkey::f11, 87, 0, 0}},
        {"\x1b[24~", {winkey::f12, 88, 0, 0}},
        {"\x1b[23;2~", {winkey::f11, 87, 0, shift}},
        {"\x1b[24;5~", {winkey::f12, 88, 0, ctrl}},
        {"\x1b[24;3~", {winkey::f12, 88, 0, alt}},
        {"\x1bx", {'X', 45, u'x', alt}},
        {"\x1b" "A", {'A', 30, u'A', alt | shift}},
        {"\x1b" "1", {'1', 2, u'1', alt}},
        {"\x1b=", {0xBB, 13, u'=', alt}},
        {"\x1b,", {0xBC, 51, u',', alt}},
        {"\x1b\x7f", {winkey::back, 14, u'\b', alt}},
        {"\x1b\r", {winkey::returnKey, 28, u'\r', alt}},
        {"\x1b\t", {winkey::tab, 15, u'\t', alt}},
        {"\x1b ", {0x20, 57, u' ', alt}},
        {"\x1b[E", {winkey::clear, 76, 0, 0}},
    };
    for (const Pair& pair : pairs) {
        // A new decoder for each pair, so that bytes left unfinished by one sequence cannot change
        // the next.
        KeyDecoder decoder;
        std::vector<Key> decoded;
        for (const char byte : pair.sequence) {
            // One byte may complete no key, so the results are gathered over the whole sequence.
            // The time stays at 0 throughout, so no pause passes between an ESC and the bytes
            // after it.
            for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), std::chrono::milliseconds{0})) {
                decoded.push_back(key);
            }
        }
        const std::optional<Key> mapped = pcKeyFor(pair.event);
        // Both sides must also agree that there is no key: the three bytes of the left arrow
        // character decode to nothing, and its event maps to nothing.
        EXPECT_EQ(decoded.size(), mapped ? 1u : 0u) << pair.sequence;
        // A failed EXPECT lets the test run on, so the sizes are tested again before front() and
        // the dereference, which need a value to be there.
        if (mapped && decoded.size() == 1) {
            EXPECT_EQ(decoded.front(), *mapped) << pair.sequence;
        }
    }
}

}  // namespace
}  // namespace rur
