#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/screen_buffer.h"

namespace rur {

// What the renderer needs to know of the user's terminal.
struct TerminalCapabilities {
    bool utf8 = true;  // the locale is UTF-8, so glyphs can be sent as such
    int colours = 8;   // as terminfo reports it; fewer than 8 is monochrome
    int rows = 25;
    int columns = 80;

    friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The smallest terminal the screen fits: row 25 stays blank in this program.

// Turns screen buffers into the bytes that bring the terminal up to date:
// cursor positions and SGR attributes (ECMA-48) and the glyphs of the cells
// that changed since the last frame. The screen sits at the terminal's
// top-left; the alternate screen is never used, so the last frame stays
// visible after the program ends.
class TerminalRenderer {
public:
    // The bytes for `screen`. A new terminal size or kind redraws everything.
    std::string render(const ScreenBuffer& screen, const TerminalCapabilities& terminal);

    // Forget what the terminal shows (after a resize, or when the program
    // continues after a stop): the next frame is drawn in full.
    void invalidate();

    // The bytes that hand the terminal back: cursor at the place the program
    // put it, visible, colours reset.
    std::string leave() const;

    // The last frame was only the notice that the terminal is too small.
    bool showsOnlyTooSmall() const { return tooSmallShown_; }

private:
    struct TerminalCursor {
        int row;
        int column;
    };

    void clearAll(std::string& out);
    std::string tooSmall(const TerminalCapabilities& terminal);
    void moveTo(std::string& out, int row, int column);
    void setAttribute(std::string& out, std::uint8_t attribute, const TerminalCapabilities& terminal);
    void placeCursor(std::string& out, const ScreenBuffer& screen, const TerminalCapabilities& terminal);
    // Lets the terminal move a band of rows that moved up as a whole (the
    // list scrolling), so that only the rows that came in are drawn.
    void scrollMovedRows(std::string& out, const ScreenBuffer& screen, int rows);

    std::optional<ScreenBuffer> shown_;  // what the terminal shows, if known
    std::array<bool, screenRows + 1> rowUnknown_{};  // rows the terminal has just scrolled in, by number
    TerminalCapabilities terminal_;
    std::optional<std::uint8_t> attribute_;   // the SGR state of the terminal
    std::optional<TerminalCursor> cursorAt_;  // where the terminal's cursor is
    std::optional<bool> cursorShown_;
    bool tooSmallShown_ = false;
    int leaveRow_ = 1;
    int leaveColumn_ = 1;
};

// The ANSI colour number (0-7) of a PC colour's low three bits: the PC has
// blue in bit 0 and red in bit 2, ANSI the other way round.
int ansiColour(int pcColour);

// The SGR parameters (without ESC [ and m) for a PC attribute byte.
std::string sgrParameters(std::uint8_t attribute, int colours);

// What a cell shows: its glyph as UTF-8, or its nearest printable ASCII.
std::string glyphText(std::uint8_t code, bool utf8);

}  // namespace rur
