#include "console/key_sequences.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/pc_keys.h"

#include "console/key_reports.h"

namespace rur {
namespace {

constexpr Key extended(std::uint8_t scanCode) { return Key{scanCode, true}; }
constexpr Key unknownKey = extended(keys::unknown);

using pc::Named;

// Modifier bits as xterm counts them in its parameter (the parameter is 1
// more than the bits): 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr unsigned shiftBit = 1;
constexpr unsigned altBit = 2;
constexpr unsigned ctrlBit = 4;
constexpr unsigned metaBit = 8;

Key resolve(Named name, unsigned modifiers)
{
    return pc::key(name, {(modifiers & shiftBit) != 0, (modifiers & ctrlBit) != 0, (modifiers & (altBit | metaBit)) != 0});
}

// The numbers of the keys sent as CSI number ~ (VT220, xterm, rxvt, the
// Linux console). 25-34 are F13-F20, which rxvt and the Linux console send
// for Shift+F3 to Shift+F10; their Shift+F1 and Shift+F2 are F11 and F12.
std::optional<Key> tildeKey(int number, unsigned modifiers)
{
    switch (number) {
    case 1: case 7: return resolve(Named::home, modifiers);
    case 2: return resolve(Named::insert, modifiers);
    case 3: return resolve(Named::del, modifiers);
    case 4: case 8: return resolve(Named::end, modifiers);
    case 5: return resolve(Named::pageUp, modifiers);
    case 6: return resolve(Named::pageDown, modifiers);
    case 11: case 12: case 13: case 14: case 15:
        return resolve(static_cast<Named>(static_cast<int>(Named::f1) + number - 11), modifiers);
    case 17: case 18: case 19: case 20: case 21:
        return resolve(static_cast<Named>(static_cast<int>(Named::f6) + number - 17), modifiers);
    case 23: return resolve(Named::f11, modifiers);
    case 24: return resolve(Named::f12, modifiers);
    case 25: case 26: return resolve(static_cast<Named>(static_cast<int>(Named::f3) + number - 25), modifiers | shiftBit);
    case 28: case 29: return resolve(static_cast<Named>(static_cast<int>(Named::f5) + number - 28), modifiers | shiftBit);
    case 31: case 32: case 33: case 34:
        return resolve(static_cast<Named>(static_cast<int>(Named::f7) + number - 31), modifiers | shiftBit);
    default: return std::nullopt;
    }
}

// Keys sent as CSI or SS3, then a letter.
std::optional<Named> letterKey(char final)
{
    switch (final) {
    case 'A': return Named::up;
    case 'B': return Named::down;
    case 'C': return Named::right;
    case 'D': return Named::left;
    case 'H': return Named::home;
    case 'F': return Named::end;
    case 'E': case 'G': return Named::centre;  // xterm; the Linux console and screen
    case 'P': return Named::f1;
    case 'Q': return Named::f2;
    case 'R': return Named::f3;
    case 'S': return Named::f4;
    case 'Z': return Named::tab;  // back-tab: Shift+Tab
    default: return std::nullopt;
    }
}

// rxvt's shifted (CSI) and controlled (SS3) cursor keys.
std::optional<Named> rxvtCursorKey(char final)
{
    switch (final) {
    case 'a': return Named::up;
    case 'b': return Named::down;
    case 'c': return Named::right;
    case 'd': return Named::left;
    default: return std::nullopt;
    }
}

// The keypad in application mode (SS3 then a letter). Its digit keys are
// sent so only without Num Lock (rxvt, st; with Num Lock they type digits),
// so they are the PC's keypad keys without Num Lock: 0 Ins, 7 Home, 8 Up...
std::optional<Key> applicationKeypad(char final)
{
    static constexpr std::array<std::uint8_t, 10> digitKeys = {
        keys::insert, keys::end, keys::down, keys::pageDown, keys::left,
        keys::centre, keys::right, keys::home, keys::up, keys::pageUp};
    if (final >= 'p' && final <= 'y') return extended(digitKeys[static_cast<std::size_t>(final - 'p')]);
    switch (final) {
    case 'n': return extended(keys::del);
    case 'M': return Key{keys::enter};
    case 'j': return Key{'*'};
    case 'k': return Key{'+'};
    case 'l': return Key{','};
    case 'm': return Key{'-'};
    case 'o': return Key{'/'};
    case 'X': return Key{'='};
    default: return std::nullopt;
    }
}

// A sequence split into its parameters and final byte.
struct Sequence {
    char introducer = 0;  // '[' (CSI) or 'O' (SS3)
    bool linuxFunction = false;  // the Linux console's CSI [ letter
    bool ordinary = true;        // only digits and ';' before the final byte
    std::array<int, 3> parameters{};
    std::size_t parameterCount = 0;
    char final = 0;
};

Sequence split(std::string_view afterEscape)
{
    Sequence sequence;
    if (afterEscape.size() < 2) {
        sequence.ordinary = false;
        return sequence;
    }
    sequence.introducer = afterEscape.front();
    sequence.final = afterEscape.back();
    std::string_view middle = afterEscape.substr(1, afterEscape.size() - 2);
    if (sequence.introducer == '[' && !middle.empty() && middle.front() == '[') {
        sequence.linuxFunction = true;
        middle.remove_prefix(1);
    }
    if (middle.empty()) return sequence;
    sequence.parameterCount = 1;
    for (const char byte : middle) {
        if (byte == ';') {
            if (sequence.parameterCount == sequence.parameters.size()) {
                sequence.ordinary = false;
                break;
            }
            ++sequence.parameterCount;
        } else if (byte >= '0' && byte <= '9') {
            int& parameter = sequence.parameters[sequence.parameterCount - 1];
            if (parameter < 1000000) parameter = parameter * 10 + (byte - '0');
        } else {
            sequence.ordinary = false;  // private markers, sub-parameters, intermediates
            break;
        }
    }
    return sequence;
}

// xterm's modifier parameter as modifier bits; 0 or 1 is none.
unsigned modifierBits(int parameter) { return parameter > 1 ? static_cast<unsigned>(parameter - 1) : 0u; }

std::optional<Key> csiKey(const Sequence& s)
{
    if (s.linuxFunction) {
        if (s.parameterCount != 0 || s.final < 'A' || s.final > 'E') return std::nullopt;
        return resolve(static_cast<Named>(static_cast<int>(Named::f1) + (s.final - 'A')), 0);
    }
    const int first = s.parameters[0];
    const unsigned second = s.parameterCount >= 2 ? modifierBits(s.parameters[1]) : 0u;
    switch (s.final) {
    case '~':
        // xterm's modifyOtherKeys: CSI 27;modifier;character ~
        if (s.parameterCount == 3 && first == 27) return reportedKey(s.parameters[2], modifierBits(s.parameters[1]));
        return s.parameterCount <= 2 ? tildeKey(first, second) : std::nullopt;
    case 'u': return s.parameterCount >= 1 ? reportedKey(first, second) : std::nullopt;  // kitty
    case '^': return s.parameterCount == 1 ? tildeKey(first, ctrlBit) : std::nullopt;   // rxvt
    case '$': return s.parameterCount == 1 ? tildeKey(first, shiftBit) : std::nullopt;  // rxvt
    case '@': return s.parameterCount == 1 ? tildeKey(first, ctrlBit | shiftBit) : std::nullopt;
    default: break;
    }
    if (const auto rxvt = rxvtCursorKey(s.final)) return s.parameterCount == 0 ? std::optional(resolve(*rxvt, shiftBit)) : std::nullopt;
    const auto name = letterKey(s.final);
    if (!name || s.parameterCount > 2) return std::nullopt;
    // CSI 1;m X, and the older CSI m X.
    unsigned modifiers = s.parameterCount == 2 ? second : modifierBits(first);
    if (s.final == 'Z') modifiers |= shiftBit;
    return resolve(*name, modifiers);
}

std::optional<Key> ss3Key(const Sequence& s)
{
    if (s.parameterCount > 2) return std::nullopt;
    if (s.parameterCount == 0) {
        if (const auto keypad = applicationKeypad(s.final)) return keypad;
        if (const auto rxvt = rxvtCursorKey(s.final)) return resolve(*rxvt, ctrlBit);
    }
    const auto name = letterKey(s.final);
    if (!name || s.final == 'Z') return std::nullopt;
    // Older xterms put the modifier between SS3 and the letter (SS3 5 H).
    const int parameter = s.parameterCount == 0 ? 1 : s.parameters[s.parameterCount - 1];
    return resolve(*name, modifierBits(parameter));
}

// The scan codes of the PC's typing keys, by the US character on them
// (shifted or not), for Alt held with them.
struct TypingKeys {
    std::array<std::uint8_t, 128> scan{};

    constexpr TypingKeys()
    {
        constexpr std::string_view top = "qwertyuiop";      // 16-25
        constexpr std::string_view middle = "asdfghjkl";    // 30-38
        constexpr std::string_view bottom = "zxcvbnm";      // 44-50
        constexpr std::string_view digits = "1234567890-="; // 2-13
        constexpr std::string_view shiftedDigits = "!@#$%^&*()_+";
        for (std::size_t i = 0; i < top.size(); ++i) setLetter(top[i], static_cast<std::uint8_t>(16 + i));
        for (std::size_t i = 0; i < middle.size(); ++i) setLetter(middle[i], static_cast<std::uint8_t>(30 + i));
        for (std::size_t i = 0; i < bottom.size(); ++i) setLetter(bottom[i], static_cast<std::uint8_t>(44 + i));
        for (std::size_t i = 0; i < digits.size(); ++i) {
            set(digits[i], static_cast<std::uint8_t>(pc::scan::digitOne + i));
            set(shiftedDigits[i], static_cast<std::uint8_t>(pc::scan::digitOne + i));
        }
        constexpr std::string_view punctuation = "[]{};:'\"`~\\|,<.>/?";
        constexpr std::array<std::uint8_t, 18> punctuationScan = {26, 27, 26, 27, 39, 39, 40, 40, 41,
                                                                  41, 43, 43, 51, 51, 52, 52, 53, 53};
        for (std::size_t i = 0; i < punctuation.size(); ++i) set(punctuation[i], punctuationScan[i]);
        set(keys::backspace, pc::scan::backspace);
        set(keys::tab, pc::scan::tab);
        set(keys::enter, pc::scan::enter);
    }

    constexpr void set(char character, std::uint8_t code) { scan[static_cast<std::size_t>(character)] = code; }
    constexpr void setLetter(char lower, std::uint8_t code)
    {
        set(lower, code);
        set(static_cast<char>(lower - 'a' + 'A'), code);
        set(static_cast<char>(lower - 'a' + 1), code);  // Ctrl+Alt+letter: Alt wins
    }
};

constexpr TypingKeys typingKeys;

}  // namespace

Key keyOfSequence(std::string_view afterEscape, bool alt)
{
    const Sequence sequence = split(afterEscape);
    if (!sequence.ordinary) return unknownKey;
    std::optional<Key> key;
    if (sequence.introducer == '[') key = csiKey(sequence);
    if (sequence.introducer == 'O') key = ss3Key(sequence);
    if (!key) return unknownKey;
    return alt ? withAlt(*key) : *key;
}

Key withAlt(Key key)
{
    if (!key.extended) {
        if (key.code >= typingKeys.scan.size()) return unknownKey;
        return pc::withAlt(typingKeys.scan[key.code]);
    }
    if (const std::optional<Named> name = pc::nameOf(key)) return pc::key(*name, {.alt = true});
    return unknownKey;
}

}  // namespace rur
