#pragma once

#include <string>

namespace rur {

// A number as the old program printed it: a blank in the sign position of a
// non-negative number, "-" before a negative one, no leading zeros.
inline std::string numberText(int number)
{
    std::string text = number >= 0 ? " " : "";
    text += std::to_string(number);
    return text;
}

}  // namespace rur
