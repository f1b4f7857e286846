/*
 * Pins down the bytes a screen buffer becomes on terminals of different colour depth, character
 * set and size. Tables check colours, attributes and glyphs on their own. The other tests pass
 * screens to one renderer, whose memory of the last frame decides what the next one sends, so the
 * order of render calls within a test matters. For scrolling, a small terminal model runs the
 * bytes and its rows are compared with the screen.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rur {
namespace {

// In order: UTF-8 glyphs, number of colours, rows, columns.
constexpr TerminalCapabilities colourTerminal{true, 256, 25, 80};

// The default 0x1E is yellow on blue, which is why "0;93;44" turns up in the expected bytes below.
ScreenBuffer blankScreen(std::uint8_t attribute = 0x1E)
{
    ScreenBuffer screen;
    screen.cells.fill(Cell{' ', attribute});
    return screen;
}

TEST(TerminalRenderer, PcColoursBecomeAnsiColours)
{
    // Both palettes use one bit each for red, green and blue, but with red and blue swapped: PC 1
    // (blue) is ANSI 4, PC 3 (cyan, 011) is ANSI 6 (110).
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Bit 3 is brightness and must not change the result: 9 gives 4, just as 1 does.
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansiColour(pc), expected[pc & 7]) << pc;
}

TEST(TerminalRenderer, AttributesBecomeSgr)
{
    struct Case {
        std::uint8_t attribute;
        int colours;
        const char* sgr;
    };
    // The low four bits are the foreground, bits 4 to 6 the background, bit 7 blinking. So 0x9A is
    // blinking, blue behind (44), bright green in front: 92 with 16 colours or more, "1;32" with
    // 8. The leading 0 resets what was set before, so no sequence depends on its predecessor.
    // Without colour only bold, underline, reverse and blinking remain, and a count of -1 is
    // treated the same way.
    const Case cases[] = {
        {0x1E, 256, "0;93;44"},   // yellow on blue
        {0x1E, 16, "0;93;44"},
        {0x1E, 8, "0;1;33;44"},   // bright as bold
        {0x07, 256, "0;37;40"},
        {0x71, 256, "0;34;47"},   // blue on light grey
        {0x4C, 256, "0;91;41"},   // light red on red
        {0x9A, 256, "0;92;44;5"}, // blinking
        {0x9A, 8, "0;1;32;44;5"},
        // Monochrome: as the adapter shows them.
        {0x07, 2, "0"},
        {0x0F, 2, "0;1"},
        {0x70, 2, "0;7"},
        {0x01, 2, "0;4"},
        {0x09, 2, "0;1;4"},
        {0x87, 2, "0;5"},
        {0x1E, -1, "0;1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sgrParameters(c.attribute, c.colours), c.sgr) << int{c.attribute} << " at " << c.colours;
    }
}

TEST(TerminalRenderer, GlyphsAsUtf8OrNearestAscii)
{
    struct Case {
        std::uint8_t code;
        const char* utf8;
        const char* ascii;
    };
    // The codes are those of code page 437, where 132 is ä and 201 a double-line corner. Code 0
    // shows as a blank, and the ASCII column loses the accent or the line style but keeps the
    // width of one cell.
    const Case cases[] = {
        {'A', "A", "A"},         {0, " ", " "},          {21, "\xc2\xa7", "S"},   {132, "\xc3\xa4", "a"},
        {142, "\xc3\x84", "A"},  {148, "\xc3\xb6", "o"}, {129, "\xc3\xbc", "u"}, {225, "\xc3\x9f", "s"},
        {201, "\xe2\x95\x94", "+"}, {205, "\xe2\x95\x90", "-"}, {186, "\xe2\x95\x91", "|"},
        {177, "\xe2\x96\x92", "#"}, {219, "\xe2\x96\x88", "#"}, {223, "\xe2\x96\x80", "#"},
        {1, "\xe2\x98\xba", "o"}, {13, "\xe2\x99\xaa", "d"}, {27, "\xe2\x86\x90", "<"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphText(c.code, true), c.utf8) << int{c.code};
        EXPECT_EQ(glyphText(c.code, false), c.ascii) << int{c.code};
    }
}

TEST(TerminalRenderer, NeverSendsControlBytesAsGlyphs)
{
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const std::string ascii = glyphText(byte, false);
        // One byte for each cell, or everything to its right would be shifted.
        ASSERT_EQ(ascii.size(), 1u) << code;
        EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << code;
        for (const char b : glyphText(byte, true)) {
            // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fail the
            // comparison with 0x20.
            const auto u = static_cast<unsigned char>(b);
            EXPECT_TRUE(u >= 0x20 && u != 0x7F) << code;
        }
    }
}

TEST(TerminalRenderer, FirstFrameClearsAndDrawsEverythingWithoutAlternateScreen)
{
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen();
    screen.at(1, 1).character = 201;
    const std::string bytes = renderer.render(screen, colourTerminal);
    // Searching backwards from position 0 finds only a match at the very start. The prefix is
    // reset, home, clear, the colours, then the corner and the blank after it.
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;93;44m\xe2\x95\x94 ", 0), 0u);
    // Modes 1049 and 47 switch to the alternate screen.
    EXPECT_EQ(bytes.find("\x1b[?1049"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[?47"), std::string::npos);
    // Row 1 is missing from the loop because the home sequence already leads there.
    for (int row = 2; row <= 25; ++row) EXPECT_NE(bytes.find("\x1b[" + std::to_string(row) + "H"), std::string::npos) << row;
}

TEST(TerminalRenderer, SendsOnlyTheChangedCells)
{
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen();
    // The first frame is drawn only to fill the renderer's memory; an unchanged screen must then
    // send nothing.
    renderer.render(screen, colourTerminal);
    EXPECT_EQ(renderer.render(screen, colourTerminal), "");

    // A change is applied to the same screen as those before it, so its expected bytes depend on
    // the cursor position and colours the earlier steps left behind. Reordering the steps changes
    // the bytes.
    struct Step {
        void (*change)(ScreenBuffer&);
        const char* bytes;
    };
    // A position in column 1 is sent without its column: "10H", not "10;1H". The y right after the
    // x needs new colours but no move. The z fills column 80, so the w in the next row is
    // positioned anew. With the cursor visible, drawing the q hides it, writes, and puts it back
    // at row 23.
    const Step steps[] = {
        {[](ScreenBuffer& s) { s.at(3, 5).character = 'A'; }, "\x1b[3;5HA"},
        // The terminal cursor already stands after the A.
        {[](ScreenBuffer& s) { s.at(3, 6).character = 'B'; s.at(3, 7).character = 'C'; }, "BC"},
        {[](ScreenBuffer& s) { s.at(10, 1) = Cell{'x', 0x4F}; }, "\x1b[10H\x1b[0;97;41mx"},
        {[](ScreenBuffer& s) { s.at(10, 2) = Cell{'y', 0x1E}; }, "\x1b[0;93;44my"},
        {[](ScreenBuffer& s) { s.at(2, 80).character = 'z'; s.at(3, 1).character = 'w'; }, "\x1b[2;80Hz\x1b[3Hw"},
        {[](ScreenBuffer& s) { s.cursorVisible = true; s.cursorRow = 23; s.cursorColumn = 1; }, "\x1b[23H\x1b[?25h"},
        {[](ScreenBuffer& s) { s.at(5, 5).character = 'q'; }, "\x1b[?25l\x1b[5;5Hq\x1b[23H\x1b[?25h"},
        {[](ScreenBuffer& s) { s.cursorVisible = false; }, "\x1b[?25l"},
    };
    for (const Step& step : steps) {
        step.change(screen);
        EXPECT_EQ(renderer.render(screen, colourTerminal), step.bytes);
    }
}

// The characters a terminal shows after it has run the renderer's bytes:
// cursor positions, scrolling regions, deleted lines, clearing and ASCII
// glyphs; colours and cursor visibility are passed over.
class CharacterTerminal {
public:
    CharacterTerminal() { clear(); }

    // Every byte outside a sequence fills one cell, so only frames drawn with ASCII glyphs can be
    // run; a UTF-8 glyph would take up several columns.
    void run(const std::string& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\x1b') {
                put(bytes[i]);
                continue;
            }
            ASSERT_EQ(bytes.at(i + 1), '[') << "only CSI sequences";
            // A sequence ends at its first byte from 0x40 to 0x7E: "\x1b[8;18r" gives the
            // parameters "8;18" and the final byte r.
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            ASSERT_LT(end, bytes.size());
            sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
            // On the final byte, so that the loop's own step goes on behind the sequence.
            i = end;
        }
    }

    std::string row(int number) const { return rows_[static_cast<std::size_t>(number - 1)]; }

private:
    // Also sends the cursor home and lifts the scrolling region. A real terminal leaves the cursor
    // where it is when cleared, but the renderer sends home before its clear, so the rows come out
    // the same.
    void clear()
    {
        rows_.assign(25, std::string(80, ' '));
        top_ = 1;
        bottom_ = 25;
        row_ = column_ = 1;
    }

    void put(char c)
    {
        if (column_ > 80) return;  // a pending wrap: the renderer always positions anew
        rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = c;
        ++column_;
    }

    // Splits at semicolons, an empty piece counting as 0: "8;18" gives 8 and 18, an empty string a
    // single 0.
    static std::vector<int> numbers(const std::string& parameters)
    {
        std::vector<int> out;
        std::size_t start = 0;
        while (start <= parameters.size()) {
            // Without a further semicolon the piece runs to the end, and start then lands one past
            // the size, which ends the loop.
            const std::size_t semicolon = std::min(parameters.find(';', start), parameters.size());
            const std::string piece = parameters.substr(start, semicolon - start);
            out.push_back(piece.empty() ? 0 : std::stoi(piece));
            start = semicolon + 1;
        }
        return out;
    }

    void sequence(const std::string& parameters, char final)
    {
        // Must come before the numbers are read: "?25" from the cursor sequences would make
        // std::stoi throw.
        if (final == 'm' || final == 'h' || final == 'l') return;
        const std::vector<int> n = numbers(parameters);
        // A parameter that is missing or 0 takes its default, so "10H" means row 10, column 1.
        const auto at = [&](std::size_t i, int fallback) { return i < n.size() && n[i] != 0 ? n[i] : fallback; };
        if (final == 'H') {
            row_ = at(0, 1);
            column_ = at(1, 1);
        } else if (final == 'J') {
            clear();
        } else if (final == 'r') {
            top_ = at(0, 1);
            bottom_ = at(1, 25);
            // Setting a region sends the cursor home, so the renderer has to position it again
            // before deleting lines.
            row_ = column_ = 1;
        } else if (final == 'M') {
            // Deleting lines works only with the cursor inside the region; elsewhere the
            // renderer's move would have no effect.
            ASSERT_GE(row_, top_);
            ASSERT_LE(row_, bottom_);
            for (int k = 0; k < at(0, 1); ++k) {
                // Erase first, then insert at the bottom of the region. With region 8 to 18 and
                // the cursor in row 8, rows 9 to 18 move up by one, row 18 becomes blank and row
                // 19 ends up where it was.
                rows_.erase(rows_.begin() + row_ - 1);
                rows_.insert(rows_.begin() + bottom_ - 1, std::string(80, ' '));
            }
        } else {
            FAIL() << "unexpected sequence " << parameters << final;
        }
    }

    std::vector<std::string> rows_;
    // Both ends of the region count from 1 and belong to it.
    int top_ = 1;
    int bottom_ = 25;
    int row_ = 1;
    // Reaches 81 once column 80 is filled, which marks the pending wrap.
    int column_ = 1;
};

// Blanks the rest of the row and drops text beyond column 80; the attributes stay as they are.
void writeText(ScreenBuffer& screen, int row, const std::string& text)
{
    for (int column = 1; column <= 80; ++column) {
        const std::size_t i = static_cast<std::size_t>(column - 1);
        screen.at(row, column).character = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
}

std::string rowOf(const ScreenBuffer& screen, int row)
{
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(screen.at(row, column).character);
    return text;
}

// A list that scrolls inside rows 8 to 18 is moved by the terminal itself:
// only the rows that come in are drawn, and the terminal shows the screen.
TEST(TerminalRenderer, AListThatScrollsIsMovedByTheTerminal)
{
    // ASCII glyphs, because the model counts each byte as one cell.
    constexpr TerminalCapabilities asciiTerminal{false, 256, 25, 80};
    TerminalRenderer renderer;
    CharacterTerminal terminal;
    ScreenBuffer screen = blankScreen();
    for (int row = 1; row <= 25; ++row) writeText(screen, row, row < 8 || row > 18 ? "frame row " + std::to_string(row) : "");
    terminal.run(renderer.render(screen, asciiTerminal));

    int line = 0;
    // The frames add 1, 2, 3, 1, 2 and 3 lines: twelve in all for eleven rows, so the last one
    // pushes the first line out.
    for (int frame = 0; frame < 6; ++frame) {
        // One, two or three new list lines per frame, scrolling the ones before.
        for (int added = 0; added <= frame % 3; ++added, ++line) {
            // From the top down, so that each row is copied before it is overwritten.
            for (int row = 8; row < 18; ++row) writeText(screen, row, rowOf(screen, row + 1));
            writeText(screen, 18, "   5a___ Vorname" + std::to_string(line) + " Nachname 010190");
        }
        const std::string bytes = renderer.render(screen, asciiTerminal);
        terminal.run(bytes);
        for (int row = 1; row <= 25; ++row) ASSERT_EQ(terminal.row(row), rowOf(screen, row)) << frame << " " << row;
        // The first three frames may be drawn either way; only their result is checked.
        if (frame >= 3) {
            // The full list: the new lines only, not the eleven rows again.
            EXPECT_NE(bytes.find("\x1b[8;18r"), std::string::npos) << frame;
            // One new line may cost up to 140 bytes, three up to 340, while eleven rows of 80
            // cells would take at least 880.
            EXPECT_LT(bytes.size(), 100u * static_cast<std::size_t>(frame % 3 + 1) + 40) << frame;
        }
    }
    // The bands that did not move are never scrolled.
    writeText(screen, 3, "changed head");
    const std::string bytes = renderer.render(screen, asciiTerminal);
    EXPECT_EQ(bytes, "\x1b[3Hch\x1b[3;4Hnged head");  // the a stood there already
    terminal.run(bytes);
    EXPECT_EQ(terminal.row(3), rowOf(screen, 3));
}

TEST(TerminalRenderer, LeavingPutsTheCursorBackVisibleWithColoursReset)
{
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen();
    screen.cursorRow = 23;
    screen.cursorColumn = 1;
    renderer.render(screen, colourTerminal);
    // The position comes from the last screen rendered, although the cursor was never visible in
    // it.
    EXPECT_EQ(renderer.leave(), "\x1b[0m\x1b[23;1H\x1b[?25h");
}

TEST(TerminalRenderer, EightyByTwentyFourShowsRowsOneToTwentyFour)
{
    const TerminalCapabilities small{true, 256, 24, 80};
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen();
    renderer.render(screen, small);
    screen.at(24, 1).character = 'a';
    screen.at(25, 1).character = 'b';
    // Row 25 has no place on this terminal, so the b is not sent at all.
    EXPECT_EQ(renderer.render(screen, small), "\x1b[24Ha");
}

TEST(TerminalRenderer, TooSmallAsksForMoreAndComesBackWhenEnlarged)
{
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen();
    screen.at(1, 1).character = 'K';
    renderer.render(screen, colourTerminal);

    // Enough rows, but one column short: a single dimension is enough to be too small.
    const TerminalCapabilities narrow{false, 256, 30, 79};
    const std::string message = renderer.render(screen, narrow);
    EXPECT_EQ(message.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(message.find("80x24"), std::string::npos);
    EXPECT_EQ(message.find('K'), std::string::npos);
    // The message is sent once, not again with each frame.
    EXPECT_EQ(renderer.render(screen, narrow), "");

    const std::string back = renderer.render(screen, TerminalCapabilities{false, 256, 24, 80});
    // The K did not change in the buffer, but the message has replaced it on the terminal, so
    // everything is drawn again.
    EXPECT_EQ(back.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;93;44mK", 0), 0u);
    for (int row = 2; row <= 24; ++row) EXPECT_NE(back.find("\x1b[" + std::to_string(row) + "H"), std::string::npos) << row;
    EXPECT_EQ(back.find("\x1b[25H"), std::string::npos);
}

TEST(TerminalRenderer, InvalidatedRedrawsEverything)
{
    TerminalRenderer renderer;
    const ScreenBuffer screen = blankScreen();
    const std::string first = renderer.render(screen, colourTerminal);
    renderer.invalidate();
    // Without the call to invalidate this would be empty, since the screen is the same.
    EXPECT_EQ(renderer.render(screen, colourTerminal), first);
}

TEST(TerminalRenderer, MonochromeHidesBlackOnBlack)
{
    const TerminalCapabilities mono{false, 2, 25, 80};
    TerminalRenderer renderer;
    ScreenBuffer screen = blankScreen(0x07);
    renderer.render(screen, mono);
    // Black on black has no monochrome parameters of its own and would come out as readable text,
    // so a blank goes out in place of the X.
    screen.at(1, 1) = Cell{'X', 0x00};
    screen.at(1, 2) = Cell{'Y', 0x70};
    EXPECT_EQ(renderer.render(screen, mono), "\x1b[1H\x1b[0m \x1b[0;7mY");
}

}  // namespace
}  // namespace rur
