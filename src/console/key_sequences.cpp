#include "console/key_sequences.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/key_reports.h"

namespace rur {
namespace {

constexpr Key extended(std::uint8_t scanCode) { return Key{scanCode, true}; }
constexpr Key unknownKey = extended(keys::unknown);

// A key of the PC's grey block or function row, as the keyboard reports it
// alone and with Shift, Ctrl or Alt held. Where two are held the PC's own
// order decides: Alt before Ctrl before Shift.
struct KeyRow {
    Key plain;
    Key shift;
    Key ctrl;
    Key alt;
};

enum class Named : std::uint8_t {
    up, down, right, left, home, end, pageUp, pageDown, insert, del, centre, tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

constexpr KeyRow functionRow(int i)
{
    return {extended(static_cast<std::uint8_t>(keys::f1 + i)), extended(static_cast<std::uint8_t>(84 + i)),
            extended(static_cast<std::uint8_t>(94 + i)), extended(static_cast<std::uint8_t>(104 + i))};
}

// Shift does not change the grey keys on the PC.
constexpr std::array<KeyRow, 24> rows = {{
    {extended(keys::up), extended(keys::up), extended(141), extended(152)},
    {extended(keys::down), extended(keys::down), extended(145), extended(160)},
    {extended(keys::right), extended(keys::right), extended(keys::ctrlRight), extended(157)},
    {extended(keys::left), extended(keys::left), extended(keys::ctrlLeft), extended(155)},
    {extended(keys::home), extended(keys::home), extended(keys::ctrlHome), extended(151)},
    {extended(keys::end), extended(keys::end), extended(keys::ctrlEnd), extended(159)},
    {extended(keys::pageUp), extended(keys::pageUp), extended(keys::ctrlPageUp), extended(153)},
    {extended(keys::pageDown), extended(keys::pageDown), extended(keys::ctrlPageDown), extended(161)},
    {extended(keys::insert), extended(keys::insert), extended(146), extended(162)},
    {extended(keys::del), extended(keys::del), extended(147), extended(163)},
    {extended(keys::centre), extended(keys::centre), extended(143), unknownKey},
    {Key{keys::tab}, extended(keys::shiftTab), extended(148), extended(165)},
    functionRow(0), functionRow(1), functionRow(2), functionRow(3), functionRow(4),
    functionRow(5), functionRow(6), functionRow(7), functionRow(8), functionRow(9),
    {extended(keys::f11), extended(135), extended(137), extended(139)},
    {extended(keys::f12), extended(136), extended(138), extended(140)},
}};

// Modifier bits as xterm counts them in its parameter (the parameter is 1
// more than the bits): 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr unsigned shiftBit = 1;
constexpr unsigned altBit = 2;
constexpr unsigned ctrlBit = 4;
constexpr unsigned metaBit = 8;

Key resolve(Named name, unsigned modifiers)
{
    const KeyRow& row = rows[static_cast<std::size_t>(name)];
    if ((modifiers & (altBit | metaBit)) != 0) return row.alt;
    if ((modifiers & ctrlBit) != 0) return row.ctrl;
    if ((modifiers & shiftBit) != 0) return row.shift;
    return row.plain;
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

// Scan codes of the PC's typing keys, by the US character on them (shifted
// or not), for Alt held with them.
struct AltCodes {
    std::array<std::uint8_t, 128> scan{};

    constexpr AltCodes()
    {
        constexpr std::string_view top = "qwertyuiop";      // 16-25
        constexpr std::string_view middle = "asdfghjkl";    // 30-38
        constexpr std::string_view bottom = "zxcvbnm";      // 44-50
        constexpr std::string_view digits = "1234567890-="; // 120-131
        constexpr std::string_view shiftedDigits = "!@#$%^&*()_+";
        for (std::size_t i = 0; i < top.size(); ++i) setLetter(top[i], static_cast<std::uint8_t>(16 + i));
        for (std::size_t i = 0; i < middle.size(); ++i) setLetter(middle[i], static_cast<std::uint8_t>(30 + i));
        for (std::size_t i = 0; i < bottom.size(); ++i) setLetter(bottom[i], static_cast<std::uint8_t>(44 + i));
        for (std::size_t i = 0; i < digits.size(); ++i) {
            set(digits[i], static_cast<std::uint8_t>(120 + i));
            set(shiftedDigits[i], static_cast<std::uint8_t>(120 + i));
        }
        // The punctuation keys, as the enhanced keyboard reports them with Alt.
        constexpr std::string_view punctuation = "[]{};:'\"`~\\|,<.>/?";
        constexpr std::array<std::uint8_t, 18> punctuationScan = {26, 27, 26, 27, 39, 39, 40, 40, 41,
                                                                  41, 43, 43, 51, 51, 52, 52, 53, 53};
        for (std::size_t i = 0; i < punctuation.size(); ++i) set(punctuation[i], punctuationScan[i]);
        set(keys::backspace, 14);
        set(keys::tab, 165);
        set(keys::enter, 28);
    }

    constexpr void set(char character, std::uint8_t code) { scan[static_cast<std::size_t>(character)] = code; }
    constexpr void setLetter(char lower, std::uint8_t code)
    {
        set(lower, code);
        set(static_cast<char>(lower - 'a' + 'A'), code);
        set(static_cast<char>(lower - 'a' + 1), code);  // Ctrl+Alt+letter: Alt wins
    }
};

constexpr AltCodes altCodes;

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
        if (key.code >= altCodes.scan.size() || altCodes.scan[key.code] == 0) return unknownKey;
        return extended(altCodes.scan[key.code]);
    }
    for (const KeyRow& row : rows) {
        if (key == row.plain || key == row.shift || key == row.ctrl || key == row.alt) return row.alt;
    }
    return unknownKey;
}

}  // namespace rur
