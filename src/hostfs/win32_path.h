#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rur {

// A typed DOS path as Windows takes it: the drive letter kept, slashes made
// backslashes, relative paths left relative to the current directory, bytes
// from 128 up as UTF-8 of their code page 437 glyphs. Windows finds names
// whatever their case itself. Empty text, control bytes, the characters
// Windows refuses in names (< > " | ? *) and a colon anywhere but after the
// drive letter (it would name a stream of the file) name no file: nullopt.
std::optional<std::string> windowsPath(std::string_view dosPath);

// The UTF-16 that the wide-character calls take; nullopt for broken UTF-8.
std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// A name the wide-character calls gave back; an unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace rur
