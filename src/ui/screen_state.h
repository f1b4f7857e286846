#pragma once

#include <string>

#include "base/error_numbers.h"
#include "ui/colour_scheme.h"

namespace rur {

// The part of the program-wide record that the screens read and set: the
// colours, the date of the head line, the last failure and the abort a key
// asks for.
struct ScreenState {
    ErrorNumber lastError = err::none;
    bool abortRequested = false;
    std::string todayText = "        ";
    ColourScheme colours;
};

}  // namespace rur
