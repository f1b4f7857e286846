#include "console/terminal_renderer.h"

#include <algorithm>
#include <string_view>

#include "base/cp437.h"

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
    out += terminal.utf8 ? "Fenster zu klein: bitte auf mindestens 80\xc3\x97" "24 Zeichen vergr\xc3\xb6\xc3\x9f" "ern."
                         : "Fenster zu klein: bitte auf mindestens 80x24 Zeichen vergroessern.";
    out += "\x1b[?25l";
    cursorAt_.reset();
    cursorShown_ = false;
    return out;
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
    if (terminal.rows < minimumRows || terminal.columns < minimumColumns) return tooSmall(terminal);

    std::string out;
    if (!shown_ || terminal != terminal_) {
        shown_.reset();
        tooSmallShown_ = false;
        terminal_ = terminal;
        clearAll(out);
    }
    const int rows = std::min(screenRows, terminal.rows);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            if (shown_ && shown_->at(row, column) == cell) continue;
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
