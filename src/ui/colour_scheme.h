#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error_numbers.h"

namespace rur {

struct ScreenState;
class TextConsole;
class DosFiles;

struct ColourScheme {
    std::int16_t textFg = 14;       // yellow
    std::int16_t textBg = 1;        // blue
    std::int16_t inverseBg = 7;     // light grey
    std::int16_t highlightFg = 10;  // light green
    std::int16_t messageFg = 12;    // light red
    std::int16_t messageBg = 0;     // black
    bool monochrome = false;
};

// Reads the five numbers of a colour file into textFg, highlightFg,
// messageFg, inverseBg and messageBg, in that order. Stops at the first
// number that cannot be read and returns its error (6 overflow, 62 end of
// file); the roles read before it keep their new values. 0 when all five
// were read.
ErrorNumber readColourNumbers(std::string_view fileBytes, ColourScheme& colours);

// Takes the colours from FARBEN.DAT in the program's folder when there is
// one, notes a monochrome adapter and then shows normal text in light grey.
// Failures stay in lastError; nothing is shown.
void loadColourScheme(ScreenState& state, TextConsole& console, DosFiles& files, const std::string& programDirPrefix);

}  // namespace rur
