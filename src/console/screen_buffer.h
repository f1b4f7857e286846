#pragma once

#include <array>
#include <cstdint>

namespace rur {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// One character cell as PC text memory holds it: a code page 437 code and an
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr std::uint8_t backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline constexpr bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

// What the screen shows: the cells and the cursor. Rows and columns from 1.
struct ScreenBuffer {
    std::array<Cell, screenRows * screenColumns> cells{};
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;

    Cell& at(int row, int column) { return cells[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells[index(row, column)]; }

    static std::size_t index(int row, int column)
    {
        return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
    }

    friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;
};

}  // namespace rur
