#include "hostfs/win32_path.h"

#include <cstdint>

#include "base/cp437.h"
#include "base/utf8.h"

namespace rur {
namespace {

constexpr std::string_view refusedInNames = "<>\"|?*";
// The longest name a Windows file system keeps, in UTF-16 units (one for
// each code page 437 glyph).
constexpr std::size_t longestName = 255;

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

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
    const bool drive = dosPath.size() >= 2 && isAsciiLetter(dosPath[0]) && dosPath[1] == ':';
    std::string out;
    std::size_t nameLength = 0;
    for (std::size_t i = 0; i < dosPath.size(); ++i) {
        const char c = dosPath[i];
        nameLength = c == '\\' || c == '/' ? 0 : nameLength + 1;
        if (nameLength > longestName) return std::nullopt;
        const auto code = static_cast<std::uint8_t>(c);
        if (code < 32 || refusedInNames.find(c) != std::string_view::npos) return std::nullopt;
        if (c == ':' && !(drive && i == 1)) return std::nullopt;
        if (c == '/') {
            out += '\\';
        } else if (code < 128) {
            out += c;
        } else {
            cp437::appendUtf8(out, cp437::toUnicode(code));
        }
    }
    return out;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::optional<char32_t> codePoint = utf8::nextCodePoint(text, i);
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
