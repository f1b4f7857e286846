#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rur::utf8 {

// The character that starts at `at` in UTF-8 text, with `at` moved past it.
// Empty for a broken sequence, an overlong one (a second spelling of a
// character), a surrogate or a value beyond Unicode; `at` then stays.
inline std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The lead byte's payload: all 7 bits alone, fewer in a longer sequence.
    char32_t codePoint = static_cast<char32_t>(lead) & (char32_t{0x7F} >> (length == 1 ? 0 : length));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (static_cast<char32_t>(next) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return codePoint;
}

}  // namespace rur::utf8
