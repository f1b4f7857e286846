#pragma once

#include <cstdint>
#include <string>

#include "console/text_console.h"

namespace rur::testing {

// Row `row` as UTF-8 text, all 80 cells (code 0 reads as a blank).
std::string rowText(const TextConsole& console, int row);
// Columns first..last of a row as UTF-8.
std::string cellsText(const TextConsole& console, int row, int first, int last);
// The same for a frame the device was shown.
std::string rowText(const ScreenBuffer& screen, int row);
std::string cellsText(const ScreenBuffer& screen, int row, int first, int last);
// The attribute byte of a cell.
std::uint8_t attributeAt(const TextConsole& console, int row, int column);
// The attribute setColours(fg, bg) produces.
std::uint8_t attributeOf(int foreground, int background);
// True when every cell of the row range has this attribute.
bool allCellsHaveAttribute(const TextConsole& console, int row, int first, int last, std::uint8_t attribute);

}  // namespace rur::testing
