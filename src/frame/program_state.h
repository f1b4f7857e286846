#pragma once

#include <array>
#include <string>

#include "convert/records.h"
#include "frame/error_numbers.h"
#include "ui/colour_scheme.h"

namespace rur {

// The one program-wide record. The entry point creates it and passes it by
// reference; the tables are indexed from 1, slot 0 stays unused.
struct ProgramState {
    ErrorNumber lastError = err::none;
    bool abortRequested = false;
    std::string todayText = "        ";
    std::string versionText = "5.5";
    std::string patternRow = std::string(80, static_cast<char>(177));
    std::string blankRow = std::string(80, ' ');
    std::string programDirPrefix;
    std::string dataDirPrefix;
    ColourScheme colours;
    std::array<ClassEntry, classTableCapacity + 1> classTable{};
    std::array<RecordRef, pupilTableCapacity + 1> pupilTable{};
};

// "MM-DD-YYYY" becomes "DD.MM.YY".
std::string todayFromDateText(const std::string& dateText);

}  // namespace rur
