/*
 * Checks and converts path text between the program's DOS form, UTF-8 and the UTF-16 of the
 * Windows calls. A typed path is first vetted byte by byte and turned into UTF-8, which is widened
 * just before a system call; names coming back from the system take the reverse way. It makes no
 * Windows calls itself.
 */
#include "hostfs/win32_path.h"

#include <algorithm>
#include <cstdint>

#include "base/cp437.h"
#include "base/dos_text.h"
#include "base/utf8.h"

namespace rur {
namespace {

constexpr std::string_view refusedInNames = "<>\"|?*";
// The longest name a Windows file system keeps, in UTF-16 units (one for
// each code page 437 glyph).
constexpr std::size_t longestName = 255;

// Code points from 0x10000 up need a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits
// give 0xD83D and lower ten 0xDE00.
void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    const char32_t above = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 + (above >> 10));
    out += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
}

}  // namespace

std::optional<std::string> windowsPath(std::string_view dosPath)
{
    if (dosPath.empty()) return std::nullopt;
    const bool drive = dos::startsWithDrive(dosPath);
    std::size_t nameLength = 0;
    for (std::size_t i = 0; i < dosPath.size(); ++i) {
        const char c = dosPath[i];
        // Each separator restarts the count, so the limit holds for every component and not for
        // the whole path.
        nameLength = dos::isSeparator(c) ? 0 : nameLength + 1;
        if (nameLength > longestName) return std::nullopt;
        // Without the cast, bytes from 128 up would be negative where char is signed and be
        // refused as control bytes.
        if (static_cast<std::uint8_t>(c) < 32 || refusedInNames.find(c) != std::string_view::npos) return std::nullopt;
        if (c == ':' && !(drive && i == 1)) return std::nullopt;
    }
    // No byte of a UTF-8 sequence is a slash, so this touches only separators.
    std::string out = cp437::nameToUtf8(dosPath);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::optional<char32_t> codePoint = utf8::nextCodePoint(text, i);
        // nextCodePoint moves i past the sequence it reads, which is what ends this loop.
        if (!codePoint) return std::nullopt;
        appendUtf16(out, *codePoint);
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // The bound on i + 1 comes first, so a high surrogate at the very end is not paired with a
        // unit beyond the text; it falls to the replacement branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp437::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            cp437::appendUtf8(out, 0xFFFD);
        } else {
            cp437::appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace rur
