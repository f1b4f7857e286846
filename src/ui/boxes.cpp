/*
 * Draws the text-mode furniture of the screen: bordered boxes, their shadows, a patterned
 * background and the help line on the message row. Almost everything goes through drawAt, which
 * places and hides the cursor before writing. Coordinates count from 1 and a Box names its border
 * cells, so interiors run from one past the left or top edge to one before the right or bottom.
 * Functions that set colours themselves end by restoring the normal text colours; the others draw
 * in whatever colours the caller has set.
 */
#include "ui/boxes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/colour_pairs.h"

namespace rur {

namespace {

constexpr char topLeft = '\xC9';
constexpr char topRight = '\xBB';
constexpr char bottomLeft = '\xC8';
constexpr char bottomRight = '\xBC';
constexpr char horizontal = '\xCD';
constexpr char vertical = '\xBA';
constexpr char shadowBeside = '\xDB';
constexpr char shadowBelow = '\xDF';

constexpr std::int16_t patternFg = 0;  // black
constexpr std::int16_t patternBg = 3;  // cyan

constexpr char pattern = '\xB1';

// `count` times the character, at most a screen row of them.
std::string fill(char c, int count)
{
    // A negative count, as from a box with no interior, becomes an empty string; cast unclamped it
    // would turn into an enormous length.
    return std::string(static_cast<std::size_t>(std::clamp(count, 0, screenColumns)), c);
}

std::string borderLine(char leftCorner, int innerWidth, char rightCorner)
{
    std::string line(1, leftCorner);
    line.append(static_cast<std::size_t>(std::max(0, innerWidth)), horizontal);
    line.push_back(rightCorner);
    return line;
}

// (78 - length) / 2 with an exact half going to the even neighbour.
int helpLineStartColumn(int length)
{
    // Works on the doubled value to stay in integers. A length of 10 gives 68 and column 34; 75
    // gives 3, so 1.5 goes to 2; 77 gives 1, so 0.5 goes to 0, which the caller raises to 1.
    const int twice = 78 - length;
    // Division truncates toward zero, so negative values are rounded down by hand: -1 gives -1,
    // and the odd half then goes up to 0.
    const int lower = twice >= 0 ? twice / 2 : -((1 - twice) / 2);
    if (twice % 2 == 0) return lower;
    return lower % 2 == 0 ? lower : lower + 1;
}

}  // namespace

void drawAt(TextConsole& console, int row, int column, std::string_view text)
{
    console.moveCursor(row, column);
    console.showCursor(false);
    console.write(text);
}

void drawBox(TextConsole& console, const Box& box, Shadow shadow)
{
    // Borders at columns 10 and 20 leave 9 cells between them.
    const int innerWidth = box.right - box.left - 1;
    drawAt(console, box.top, box.left, borderLine(topLeft, innerWidth, topRight));
    for (int row = box.top + 1; row <= box.bottom - 1; ++row) {
        // The length is given explicitly because a single char has no terminating zero.
        drawAt(console, row, box.left, std::string_view(&vertical, 1));
        drawAt(console, row, box.right, std::string_view(&vertical, 1));
    }
    drawAt(console, box.bottom, box.left, borderLine(bottomLeft, innerWidth, bottomRight));
    for (int row = box.top + 1; row <= box.bottom - 1; ++row) {
        drawAt(console, row, box.left + 1, fill(' ', innerWidth));
    }
    console.moveCursor(1, 1);
    console.showCursor(false);
    if (shadow == Shadow::cast) drawShadow(console, box);
}

void fillPattern(const ColourScheme& colours, TextConsole& console, const Box& area)
{
    // Set once for all rows, since drawAt leaves colours alone.
    console.setColours(patternFg, patternBg);
    for (int row = area.top + 1; row <= area.bottom - 1; ++row) {
        drawAt(console, row, area.left + 1, fill(pattern, area.right - area.left - 1));
    }
    useTextColours(colours, console);
}

void drawShadow(TextConsole& console, const Box& box)
{
    // For a box over rows 5 to 8 and columns 10 to 20, this strip covers column 21 in rows 6 to 8,
    // and the one below covers row 9 from column 11 to 21, including the corner.
    for (int row = box.top + 1; row <= box.bottom; ++row) {
        drawAt(console, row, box.right + 1, std::string_view(&shadowBeside, 1));
    }
    drawAt(console, box.bottom + 1, box.left + 1,
           std::string(static_cast<std::size_t>(std::max(0, box.right - box.left + 1)), shadowBelow));
}

void showHelpLine(const ColourScheme& colours, TextConsole& console, std::string_view text)
{
    // Blanked before the switch to inverse colours, so only the text and its two blanks stand out
    // and remnants of a longer earlier text vanish.
    drawAt(console, layout::messageRow, 1, fill(' ', screenColumns));
    useInverseColours(colours, console);
    // Callers keep help texts short enough to start at column 1; a longer
    // one is cut at the end of the row rather than spilling into row 25.
    const int start = std::max(1, helpLineStartColumn(static_cast<int>(text.size())));
    std::string padded = " ";
    padded.append(text);
    padded.push_back(' ');
    // From column start to the end of the row there are screenColumns - start + 1 cells; min keeps
    // resize from lengthening a short text.
    padded.resize(std::min(padded.size(), static_cast<std::size_t>(screenColumns - start + 1)));
    drawAt(console, layout::messageRow, start, padded);
    useTextColours(colours, console);
}

void clearMessageLine(TextConsole& console)
{
    // Moves the cursor directly because drawAt would hide it.
    console.moveCursor(layout::messageRow, 1);
    console.write(fill(' ', screenColumns));
}

}  // namespace rur
