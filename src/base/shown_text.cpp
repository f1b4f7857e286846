/*
 * Walks the text one character at a time and copies it or writes its bytes as hex escapes.
 */
#include "base/shown_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace rur {
namespace {

void appendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char digits[] = "0123456789abcdef";
    for (const char c : bytes) {
        // Unsigned, so that bytes from 0x80 up give table indexes 0 to 15.
        const auto code = static_cast<std::uint8_t>(c);
        out += "\\x";
        out += digits[code >> 4];
        out += digits[code & 0xF];
    }
}

}  // namespace

std::string shownEscaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const std::optional<char32_t> codePoint = utf8::nextCodePoint(utf8, at);
        if (!codePoint) {
            // A failed decode leaves `at` in place, so one byte is escaped and decoding resumes at
            // the next: C3 41 becomes \xc3A.
            appendEscaped(out, utf8.substr(at, 1));
            ++at;
            continue;
        }
        const std::string_view character = utf8.substr(start, at - start);
        const bool control = *codePoint < 0x20 || (*codePoint >= 0x7F && *codePoint <= 0x9F);
        if (control) {
            // Escapes each byte, not the code point: U+0085 becomes \xc2\x85.
            appendEscaped(out, character);
        } else {
            out += character;
        }
    }
    return out;
}

}  // namespace rur
