#include "console/terminal_renderer.h"

#include <algorithm>
#include <string_view>

#include "base/cp437.h"
#include "console/device_rules.h"

namespace rur {
namespace {

// The nearest printable ASCII character of every code page 437 code, for
// terminals outside a UTF-8 locale: lines and corners as - | +, blocks and
// shades as #, accented letters as their base letter.
constexpr std::string_view asciiForms =
    " oo*****#o#mfdd*"  // 0-15: smileys, card suits, bullets, notes
    "><|!PS_|^v><L-^v"  // 16-31: arrows, pilcrow, section sign
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"  // 127: the house
    "CueaaaaceeeiiiAA"  // 128
    "EaAooouuyOUcLYPf"  // 144
    "aiounNao?--%%!<>"  // 160
    "###|++++++|+++++"  // 176: shades, box lines
    "++++-++++++++-++"  // 192
    "+++++++++++#####"  // 208: corners, blocks
    "asGpSsutFOOd8oen"  // 224: Greek letters, sharp s
    "=+><()/~o..vn2# "; // 240
static_assert(asciiForms.size() == 256);

// A monochrome adapter shows black on black as nothing at all.
bool hiddenOnMonochrome(std::uint8_t attribute)
{
    return (foregroundOf(attribute) & 7) == 0 && backgroundOf(attribute) == 0;
}

bool monochrome(int colours) { return colours < 8; }

void appendNumber(std::string& out, int number) { out += std::to_string(number); }

bool sameRow(const ScreenBuffer& a, int rowOfA, const ScreenBuffer& b, int rowOfB)
{
    const auto first = a.cells.begin() + static_cast<std::ptrdiff_t>(ScreenBuffer::index(rowOfA, 1));
    return std::equal(first, first + screenColumns,
                      b.cells.begin() + static_cast<std::ptrdiff_t>(ScreenBuffer::index(rowOfB, 1)));
}

// Rows `top` to `bottom` of the new screen stand `by` rows higher than they
// did: scrolling rows top to bottom + by up by `by` brings them there.
struct MovedBand {
    int top = 0;
    int bottom = 0;
    int by = 0;
    int rowsSaved = 0;  // changed rows that need not be drawn
};

// The band whose scrolling saves the most drawing. A shift of more than a
// few rows is not looked for: the list scrolls a row or two per frame.
MovedBand largestMovedBand(const ScreenBuffer& shown, const ScreenBuffer& screen, int rows)
{
    constexpr int longestShift = 12;
    MovedBand best;
    for (int by = 1; by <= std::min(longestShift, rows - 1); ++by) {
        int runTop = 0;
        int changed = 0;
        for (int row = 1; row <= rows - by + 1; ++row) {
            const bool moved = row <= rows - by && sameRow(screen, row, shown, row + by);
            if (moved) {
                if (runTop == 0) runTop = row;
                if (!sameRow(screen, row, shown, row)) ++changed;
                continue;
            }
            // Scrolling costs the rows that come in, drawn whole.
            if (runTop != 0 && changed - by > best.rowsSaved - best.by) best = {runTop, row - 1, by, changed};
            runTop = 0;
            changed = 0;
        }
    }
    return best;
}

}  // namespace

int ansiColour(int pcColour) { return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2); }

std::string sgrParameters(std::uint8_t attribute, int colours)
{
    const int foreground = foregroundOf(attribute);
    const int background = backgroundOf(attribute);
    const bool bright = (foreground & 8) != 0;
    std::string sgr = "0";
    auto add = [&sgr](int parameter) {
        sgr += ';';
        appendNumber(sgr, parameter);
    };
    if (monochrome(colours)) {
        // As the monochrome adapter shows its attributes.
        if (bright) add(1);
        if ((foreground & 7) == 1) add(4);
        if (blinks(attribute)) add(5);
        if ((foreground & 7) == 0 && background == 7) add(7);
        return sgr;
    }
    if (colours >= 16) {
        add((bright ? 90 : 30) + ansiColour(foreground));
    } else {
        if (bright) add(1);
        add(30 + ansiColour(foreground));
    }
    add(40 + ansiColour(background));
    if (blinks(attribute)) add(5);
    return sgr;
}

std::string glyphText(std::uint8_t code, bool utf8)
{
    if (!utf8) return std::string(1, asciiForms[code]);
    std::string out;
    cp437::appendUtf8(out, cp437::toUnicode(code));
    return out;
}

void TerminalRenderer::invalidate()
{
    shown_.reset();
    tooSmallShown_ = false;
    cursorShown_.reset();
    cursorAt_.reset();
    attribute_.reset();
}

void TerminalRenderer::clearAll(std::string& out)
{
    out += "\x1b[0m\x1b[H\x1b[2J";
    attribute_.reset();
    cursorAt_ = TerminalCursor{1, 1};
}

void TerminalRenderer::moveTo(std::string& out, int row, int column)
{
    if (cursorAt_ && cursorAt_->row == row && cursorAt_->column == column) return;
    out += "\x1b[";
    appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
    cursorAt_ = TerminalCursor{row, column};
}

void TerminalRenderer::setAttribute(std::string& out, std::uint8_t attribute, const TerminalCapabilities& terminal)
{
    if (attribute_ == attribute) return;
    out += "\x1b[";
    out += sgrParameters(attribute, terminal.colours);
    out += 'm';
    attribute_ = attribute;
}

std::string TerminalRenderer::tooSmall(const TerminalCapabilities& terminal)
{
    shown_.reset();
    if (tooSmallShown_ && terminal == terminal_) return {};
    terminal_ = terminal;
    tooSmallShown_ = true;
    std::string out;
    clearAll(out);
    out += terminal.utf8 ? device::tooSmallText : device::tooSmallAsciiText;
    out += "\x1b[?25l";
    cursorAt_.reset();
    cursorShown_ = false;
    return out;
}

void TerminalRenderer::scrollMovedRows(std::string& out, const ScreenBuffer& screen, int rows)
{
    rowUnknown_.fill(false);
    if (!shown_) return;
    const MovedBand band = largestMovedBand(*shown_, screen, rows);
    if (band.rowsSaved <= band.by) return;
    if (cursorShown_ == true) {
        out += "\x1b[?25l";
        cursorShown_ = false;
    }
    // A scrolling region from the band's top to the row below it, the first
    // `by` lines of it deleted, and the whole screen as the region again.
    const int regionBottom = band.bottom + band.by;
    out += "\x1b[";
    appendNumber(out, band.top);
    out += ';';
    appendNumber(out, regionBottom);
    out += 'r';
    cursorAt_.reset();
    moveTo(out, band.top, 1);
    out += "\x1b[";
    appendNumber(out, band.by);
    out += "M\x1b[r";
    cursorAt_.reset();
    for (int row = band.top; row <= band.bottom; ++row) {
        std::copy_n(shown_->cells.begin() + static_cast<std::ptrdiff_t>(ScreenBuffer::index(row + band.by, 1)),
                    screenColumns, shown_->cells.begin() + static_cast<std::ptrdiff_t>(ScreenBuffer::index(row, 1)));
    }
    // The rows that came in are blank in colours of the terminal's choosing.
    for (int row = band.bottom + 1; row <= regionBottom; ++row) rowUnknown_[static_cast<std::size_t>(row)] = true;
}

void TerminalRenderer::placeCursor(std::string& out, const ScreenBuffer& screen, const TerminalCapabilities& terminal)
{
    leaveRow_ = std::min(screen.cursorRow, terminal.rows);
    leaveColumn_ = screen.cursorColumn;
    const bool visible = screen.cursorVisible && screen.cursorRow <= terminal.rows;
    if (visible) {
        moveTo(out, screen.cursorRow, screen.cursorColumn);
        if (cursorShown_ != true) out += "\x1b[?25h";
    } else if (cursorShown_ != false) {
        out += "\x1b[?25l";
    }
    cursorShown_ = visible;
}

std::string TerminalRenderer::render(const ScreenBuffer& screen, const TerminalCapabilities& terminal)
{
    if (!device::screenFits(terminal.rows, terminal.columns)) return tooSmall(terminal);

    std::string out;
    if (!shown_ || terminal != terminal_) {
        shown_.reset();
        tooSmallShown_ = false;
        terminal_ = terminal;
        clearAll(out);
    }
    const int rows = std::min(screenRows, terminal.rows);
    scrollMovedRows(out, screen, rows);
    for (int row = 1; row <= rows; ++row) {
        const bool known = shown_ && !rowUnknown_[static_cast<std::size_t>(row)];
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            if (known && shown_->at(row, column) == cell) continue;
            if (cursorShown_ == true) {
                // Hidden while drawing so that it does not flicker across the screen.
                out += "\x1b[?25l";
                cursorShown_ = false;
            }
            moveTo(out, row, column);
            setAttribute(out, cell.attribute, terminal);
            const bool hidden = monochrome(terminal.colours) && hiddenOnMonochrome(cell.attribute);
            out += glyphText(hidden ? ' ' : cell.character, terminal.utf8);
            // After column 80 the terminal may owe a line wrap; position anew.
            if (column < screenColumns) {
                cursorAt_ = TerminalCursor{row, column + 1};
            } else {
                cursorAt_.reset();
            }
        }
    }
    shown_ = screen;
    placeCursor(out, screen, terminal);
    return out;
}

std::string TerminalRenderer::leave() const
{
    std::string out = "\x1b[0m\x1b[";
    appendNumber(out, leaveRow_);
    out += ';';
    appendNumber(out, leaveColumn_);
    out += "H\x1b[?25h";
    return out;
}

}  // namespace rur
