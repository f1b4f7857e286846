#pragma once

#include <string>

#include "base/error_numbers.h"
#include "base/version.h"
#include "ui/colour_scheme.h"

namespace rur {

// The part of the program-wide record that the screens read and set: the
// colours, the two fill rows, the texts of the head line, the last failure
// and the abort a key asks for.
struct ScreenState {
    ErrorNumber lastError = err::none;
    bool abortRequested = false;
    std::string todayText = "        ";
    std::string versionText = std::string(programVersion);
    std::string patternRow = std::string(80, static_cast<char>(177));
    std::string blankRow = std::string(80, ' ');
    ColourScheme colours;
};

}  // namespace rur
