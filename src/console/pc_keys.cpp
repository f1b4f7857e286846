/*
 * Translates between keys with their modifiers and the codes the PC reports for them. One constant
 * table, with a row for each Named and a column for each modifier state, serves both directions:
 * key() picks a cell and nameOf() searches for one. withAlt() works from ranges of scan codes
 * instead, and typedCharacter() goes through code page 437. The code keeps no mutable state, so
 * calls may come in any order.
 */
#include "console/pc_keys.h"

#include <array>
#include <cstddef>

#include "base/cp437.h"

namespace rur::pc {
namespace {

constexpr Key extended(std::uint8_t scanCode) { return Key{scanCode, true}; }

// A named key as the keyboard reports it alone and with Shift, Ctrl or Alt.
struct KeyRow {
    Key plain;
    Key shift;
    Key ctrl;
    Key alt;
};

// F1-F10: 59-68 alone, 84-93 with Shift, 94-103 with Ctrl, 104-113 with Alt.
constexpr KeyRow functionRow(int i)
{
    return {extended(static_cast<std::uint8_t>(keys::f1 + i)), extended(static_cast<std::uint8_t>(84 + i)),
            extended(static_cast<std::uint8_t>(94 + i)), extended(static_cast<std::uint8_t>(104 + i))};
}

// In the order of Named.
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
    {extended(keys::centre), extended(keys::centre), extended(143), extended(keys::unknown)},
    {Key{keys::tab}, extended(keys::shiftTab), extended(148), extended(165)},
    functionRow(0), functionRow(1), functionRow(2), functionRow(3), functionRow(4),
    functionRow(5), functionRow(6), functionRow(7), functionRow(8), functionRow(9),
    {extended(keys::f11), extended(135), extended(137), extended(139)},
    {extended(keys::f12), extended(136), extended(138), extended(140)},
}};

constexpr std::uint8_t altDigitRowFirst = 120;
constexpr std::uint8_t altTab = 165;

// The typing keys that report their own scan code with Alt: Backspace, the
// letter rows with their punctuation, Enter.
constexpr bool hasOwnAltCode(std::uint8_t scanCode)
{
    // The ranges leave out 29 and 42, so withAlt() answers keys::unknown for those two.
    return scanCode == scan::backspace || (scanCode >= 16 && scanCode <= scan::enter) ||
           (scanCode >= 30 && scanCode <= 41) || (scanCode >= 43 && scanCode <= 53);
}

}  // namespace

Key key(Named name, Held held)
{
    // The enumerator is the row index and is not checked, so a new Named needs its row at the same
    // position in the table.
    const KeyRow& row = rows[static_cast<std::size_t>(name)];
    // The order of the tests settles combinations: up with Alt and Ctrl returns 152 here, and its
    // Ctrl code 141 is not reached.
    if (held.alt) return row.alt;
    if (held.ctrl) return row.ctrl;
    if (held.shift) return row.shift;
    return row.plain;
}

std::optional<Named> nameOf(Key key)
{
    // The centre row holds keys::unknown as its Alt code, so without this test an unknown key
    // would be named centre.
    if (key == extended(keys::unknown)) return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeyRow& row = rows[i];
        // A match in any column turns the row number back into the Named: extended 94 matches row
        // 12, which is f1.
        if (key == row.plain || key == row.shift || key == row.ctrl || key == row.alt) return static_cast<Named>(i);
    }
    return std::nullopt;
}

Key withAlt(std::uint8_t typingScanCode)
{
    if (typingScanCode >= scan::digitOne && typingScanCode <= scan::digitRowLast) {
        // Scan code 2 gives 120 and scan code 13 gives 131.
        return extended(static_cast<std::uint8_t>(altDigitRowFirst + (typingScanCode - scan::digitOne)));
    }
    if (typingScanCode == scan::tab) return extended(altTab);
    if (hasOwnAltCode(typingScanCode)) return extended(typingScanCode);
    return extended(keys::unknown);
}

std::optional<Key> typedCharacter(char32_t codePoint)
{
    const auto code = cp437::fromUnicode(codePoint);
    // The test for an empty result comes first, since the code is only read when there is one.
    if (!code || (*code < 32 && *code != 21)) return std::nullopt;
    return Key{*code};
}

}  // namespace rur::pc
