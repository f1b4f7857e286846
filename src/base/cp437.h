#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rur::cp437 {

// The Unicode code point of the glyph a PC shows for a code page 437 byte.
// Code 0 shows as a blank; control codes show as their PC glyphs (☺, ♥, §...).
char32_t toUnicode(std::uint8_t code);

// The code page 437 byte for a Unicode character, if the code page has it.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// A code page 437 byte string as UTF-8 text, each byte as its glyph.
std::string toUtf8(const std::string& bytes);

// A file name's bytes as the host's UTF-8 name: ASCII bytes as they are
// (a name holds no control codes to show as glyphs), the rest as the UTF-8
// of their glyphs.
std::string nameToUtf8(std::string_view name);

// UTF-8 text as code page 437 bytes; empty when the text is no valid UTF-8
// or holds a character the code page lacks.
std::optional<std::string> fromUtf8(std::string_view text);

}  // namespace rur::cp437
