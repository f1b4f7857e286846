#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "base/error_numbers.h"
#include "ui/colour_scheme.h"

namespace rur {

// The colour file is read a block of this size at a time, and only as far
// as its five numbers need: a huge file costs no more than a small one.
inline constexpr std::size_t colourFileBlockSize = 4096;
// No further than this is read at all: the file lies in the current
// directory, which others may write, and a field of gigabytes must not hold
// up the start. The characters end here as at the end of the file; numbers
// beyond are not read.
inline constexpr std::uint64_t colourFileBytesRead = 64 * 1024;

// One read of a file's bytes from `offset` into `into`: how many came (0 at
// the end of the file) or the error number of a failed read.
struct BlockRead {
    std::size_t count = 0;
    ErrorNumber error = err::none;
};
using BlockSource = std::function<BlockRead(std::span<std::uint8_t> into, std::uint64_t offset)>;

// Reads the five numbers of a colour file into textFg, highlightFg,
// messageFg, inverseBg and messageBg, in that order. Stops at the first
// number that cannot be read and returns its error (6 overflow, 62 end of
// file, or the number of a failed read); the roles read before it keep
// their new values. 0 when all five were read. Nothing past the fifth
// number's field, and nothing past colourFileBytesRead, is asked of the
// source.
ErrorNumber readColourNumbers(const BlockSource& source, ColourScheme& colours);

// The same over bytes already in memory.
ErrorNumber readColourNumbers(std::string_view fileBytes, ColourScheme& colours);

}  // namespace rur
