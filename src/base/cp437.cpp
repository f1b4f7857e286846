/*
 * Converts text between single code page 437 bytes and Unicode, in both directions. Two tables and
 * one constant hold the glyphs; toUnicode reads them, and fromUnicode searches a reverse table
 * built from toUnicode itself, so a changed glyph takes effect both ways. The string functions go
 * byte by byte or code point by code point through these two. Each code but 0 survives the way to
 * Unicode and back; 0 turns into a blank and returns as 32.
 */
#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf8.h"

namespace rur::cp437 {
namespace {

// Indexed by the code itself, so the order of the entries is the mapping.
constexpr std::array<char16_t, 32> controlGlyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Indexed by code minus 128; each number below is the code of the first entry after it. Code 132,
// for example, is index 4, U+00E4.
constexpr std::array<char16_t, 128> upperHalf = {
    // 128
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 144
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 160
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 176
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 192
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 208
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 224
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 240
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

constexpr char32_t houseGlyph = U'\u2302';  // code 127

}  // namespace

// Defined for all 256 codes. Codes 1 to 31 give their screen glyphs, not control characters: 10
// gives U+25D9, not a line feed.
char32_t toUnicode(std::uint8_t code)
{
    if (code < 32) return controlGlyphs[code];
    if (code == 127) return houseGlyph;
    if (code < 128) return code;
    return upperHalf[code - 128u];
}

// Gives nothing for a code point without a code. That includes U+0001 to U+001F and U+007F, since
// those codes stand in the table under their glyphs.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint)
{
    if (codePoint >= 32 && codePoint < 127) return static_cast<std::uint8_t>(codePoint);
    // Needed because the entry for code 0 is filed under code point 0 below and would otherwise be
    // found.
    if (codePoint == 0) return std::nullopt;
    // Sorted once on first use; 256 entries make a binary search cheap.
    static const auto sorted = [] {
        std::array<std::pair<char32_t, std::uint8_t>, 256> table{};
        for (int code = 0; code < 256; ++code) {
            table[static_cast<std::size_t>(code)] = {toUnicode(static_cast<std::uint8_t>(code)),
                                                     static_cast<std::uint8_t>(code)};
        }
        // Code 0 and the blank share U+0020; the blank must win.
        table[0].first = 0;
        std::sort(table.begin(), table.end());
        return table;
    }();
    // Pairs compare by code point first, then by code; the 0 makes the search stop at the first
    // entry with this code point.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<char32_t, std::uint8_t>{codePoint, 0});
    if (it == sorted.end() || it->first != codePoint) return std::nullopt;
    return it->second;
}

// Expects a valid code point and checks nothing. U+2502 takes the three-byte branch and becomes E2
// 94 82.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Nothing from toUnicode gets here, as its values all lie below U+10000.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) appendUtf8(out, toUnicode(static_cast<std::uint8_t>(byte)));
    return out;
}

// Unlike toUtf8, this leaves every byte below 128 as it is, control codes and 127 included; only
// the upper half is translated.
std::string nameToUtf8(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const char byte : name) {
        // Where char is signed, bytes from 128 up are negative and would pass the test below
        // without this cast.
        const auto code = static_cast<std::uint8_t>(byte);
        if (code < 128) {
            out += byte;
        } else {
            appendUtf8(out, toUnicode(code));
        }
    }
    return out;
}

// All or nothing: one malformed sequence or one character without a code discards what was
// converted so far. Empty text gives an empty string, not a failure.
std::optional<std::string> fromUtf8(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Nothing else in the loop moves i, so it relies on this call to step past what it read.
        const std::optional<char32_t> codePoint = utf8::nextCodePoint(text, i);
        if (!codePoint) return std::nullopt;
        const std::optional<std::uint8_t> code = fromUnicode(*codePoint);
        if (!code) return std::nullopt;
        out += static_cast<char>(*code);
    }
    return out;
}

}  // namespace rur::cp437
