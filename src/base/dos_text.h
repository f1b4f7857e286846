#pragma once

#include <string_view>

namespace rur::dos {

// The small character rules of typed DOS paths, in one place.

inline constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only the ASCII letters have a case here; every other byte stays.
inline constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Backslash and slash both separate the names of a path.
inline constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "C:" at the start of a path.
inline constexpr bool startsWithDrive(std::string_view path)
{
    return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':';
}

}  // namespace rur::dos
