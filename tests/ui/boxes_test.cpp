/*
 * Draws boxes, patterns and message lines on a test console and compares characters, attributes,
 * cursor position and cursor visibility with what is expected. SetUp covers the screen with dots
 * in one attribute and then puts another in force, so a changed cell stands out by both character
 * and attribute. Tests that loop over cases call SetUp or clearScreen themselves, to begin each
 * case from a known screen.
 */
#include "ui/boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace rur {
namespace {

using testing::attributeAt;
using testing::attributeOf;
using testing::cellsText;
using testing::repeat;
using testing::rowText;

// The UTF-8 text split into its characters.
std::vector<std::string> glyphs(const std::string& utf8)
{
    std::vector<std::string> out;
    for (const char byte : utf8) {
        // Continuation bytes of UTF-8 have 10 as their top bits; any other byte starts a new
        // character. The three bytes E2 96 88 thus become one entry, "█". The text must not begin
        // with a continuation byte, as there would be no entry to append to.
        if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) out.emplace_back();
        out.back().push_back(byte);
    }
    return out;
}

class BoxesTest : public testing::UiTest {
protected:
    // The two attributes, 0x07 and 0x74, must differ, since expectPicture tells drawn cells from
    // untouched ones by them.
    const std::uint8_t untouched = attributeOf(7, 0);
    const std::uint8_t drawing = attributeOf(4, 7);

    // The screen full of dots in their own colours, then the drawing colours in force.
    void SetUp() override
    {
        // The dots have to be written before the switch to 4 on 7, or they would carry the drawing
        // attribute themselves.
        console.setColours(7, 0);
        fillScreen('.');
        console.setColours(4, 7);
    }

    // Rows from `firstRow` and columns from `firstColumn` as `picture` shows
    // them: dots untouched, everything else drawn in the drawing colours.
    void expectPicture(int firstRow, int firstColumn, const std::vector<std::string>& picture)
    {
        for (std::size_t line = 0; line < picture.size(); ++line) {
            const int row = firstRow + static_cast<int>(line);
            const std::vector<std::string> cells = glyphs(picture[line]);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const int column = firstColumn + static_cast<int>(i);
                EXPECT_EQ(cellsText(console, row, column, column), cells[i]) << "row " << row << " column " << column;
                // A dot in the picture is a claim too: that cell must still have its old
                // attribute. The rim of dots around each picture therefore catches drawing outside
                // the box.
                EXPECT_EQ(attributeAt(console, row, column), cells[i] == "." ? untouched : drawing)
                    << "row " << row << " column " << column;
            }
        }
    }
};

// firstRow and firstColumn place the top left character of the picture, one row above and one
// column left of the box: a box with top 3 and left 4 has its picture at 2, 3.
struct BoxCase {
    const char* name;
    Box box;
    Shadow shadow;
    int firstRow, firstColumn;
    std::vector<std::string> picture;
    int cursorRow, cursorColumn;
};

TEST_F(BoxesTest, DrawBoxDrawsBorderInteriorAndShadowInTheColoursInForce)
{
    // Box lists top, bottom, left, right. The shadow lies one column right and one row below: for
    // {3, 6, 4, 9} it fills column 10 in rows 4 to 6 and columns 5 to 10 in row 7. The cursor is
    // then expected just after the last shadow cell, at 7, 11.
    const std::vector<BoxCase> cases = {
        {"box with shadow", {3, 6, 4, 9}, Shadow::cast, 2, 3,
         {".........",
          ".╔════╗..",
          ".║    ║█.",
          ".║    ║█.",
          ".╚════╝█.",
          "..▀▀▀▀▀▀.",
          "........."},
         7, 11},
        {"no side rows", {5, 6, 10, 20}, Shadow::none, 4, 9,
         {".............",
          ".╔═════════╗.",
          ".╚═════════╝.",
          "............."},
         1, 1},
        {"corners side by side", {5, 8, 10, 11}, Shadow::none, 4, 9,
         {"....", ".╔╗.", ".║║.", ".║║.", ".╚╝.", "...."},
         1, 1},
        {"smallest box with shadow", {5, 6, 10, 11}, Shadow::cast, 4, 9,
         {".....", ".╔╗..", ".╚╝█.", "..▀▀.", "....."},
         7, 13},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not per case; without this call the boxes of
        // earlier cases would still be on the screen.
        SetUp();
        // Switched on first, so that the check for a hidden cursor below shows drawBox's own
        // effect.
        console.showCursor(true);
        drawBox(console, c.box, c.shadow);
        expectPicture(c.firstRow, c.firstColumn, c.picture);
        EXPECT_EQ(console.attributeInForce(), drawing);
        EXPECT_EQ(console.cursorRow(), c.cursorRow);
        EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
        EXPECT_FALSE(console.screen().cursorVisible);
    }
}

TEST_F(BoxesTest, WideBoxWithShadowCoversWhatWasInsideIt)
{
    drawBox(console, {9, 11, 8, 72}, Shadow::cast);
    // Left 8 and right 72 leave 63 columns between the borders. The shadow row below runs from
    // column 9 to 73, which is 65 cells, and the cursor ends at 74.
    EXPECT_EQ(cellsText(console, 9, 7, 74), ".╔" + repeat("═", 63) + "╗..");
    EXPECT_EQ(cellsText(console, 10, 7, 74), ".║" + std::string(63, ' ') + "║█.");
    EXPECT_EQ(cellsText(console, 11, 7, 74), ".╚" + repeat("═", 63) + "╝█.");
    EXPECT_EQ(cellsText(console, 12, 7, 74), ".." + repeat("▀", 65) + ".");
    EXPECT_EQ(rowText(console, 8), std::string(80, '.'));
    EXPECT_EQ(rowText(console, 13), std::string(80, '.'));
    // Columns 8 to 73 span border, interior and side shadow, which share one attribute.
    EXPECT_TRUE(testing::allCellsHaveAttribute(console, 10, 8, 73, drawing));
    EXPECT_EQ(console.cursorRow(), 12);
    EXPECT_EQ(console.cursorColumn(), 74);
}

TEST_F(BoxesTest, FillPatternCoversStrictlyBetweenTheBorderCoordinates)
{
    struct Case {
        Box area;
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    // The border coordinates themselves stay uncovered, so 0 and 81, just off the screen, are what
    // it takes to fill columns 1 to 80. In the last case a single row lies between 7 and 9.
    const std::vector<Case> cases = {
        {{7, 19, 0, 81}, 8, 18, 1, 80},
        {{7, 19, 1, 80}, 8, 18, 2, 79},
        {{7, 9, 1, 80}, 8, 8, 2, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.area.top, c.area.bottom, c.area.left, c.area.right}));
        SetUp();
        fillPattern(state.colours, console, c.area);
        for (int row = 1; row <= screenRows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                const bool covered =
                    row >= c.firstRow && row <= c.lastRow && column >= c.firstColumn && column <= c.lastColumn;
                // ASSERT ends the whole test at the first wrong cell, where EXPECT could report a
                // failure for every cell of the screen.
                ASSERT_EQ(cellsText(console, row, column, column), covered ? "▒" : ".")
                    << "row " << row << " column " << column;
                ASSERT_EQ(attributeAt(console, row, column), covered ? attributeOf(0, 3) : untouched)
                    << "row " << row << " column " << column;
            }
        }
        // Unlike drawBox, which leaves the caller's colours in force, fillPattern is expected to
        // end in the normal ones.
        EXPECT_EQ(console.attributeInForce(), normal());
        EXPECT_FALSE(console.screen().cursorVisible);
    }
}

TEST_F(BoxesTest, HelpLineIsCentredWithTheStartColumnRoundedHalfToEven)
{
    struct Case {
        std::string text;
        int startColumn;
    };
    // The start column is (78 - length) / 2. Length 13 gives 32.5 and so 32, length 19 gives 29.5
    // and so 30, length 75 gives 1.5 and so 2: halves go to the even neighbour.
    const std::vector<Case> cases = {
        {"", 39},
        {"Datei fehlt!.", 32},
        {"Abbruch mit >>ESC<<", 30},
        {"Weiter mit RETURN...", 29},
        {"Kompletter Pfadname (Laufw.: + Unterverzeichnis) der Datei >DATEN< ESC=Abbr", 2},
        {std::string(76, 'x'), 1},
    };
    state.colours.inverseBg = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        clearScreen();
        // This text reaches nearly across the row, so remains of it in character or attribute
        // would show beside the shorter ones.
        showHelpLine(state.colours, console, std::string(76, '#'));  // an earlier, longer text
        console.showCursor(true);
        showHelpLine(state.colours, console, c.text);

        // The inverse bar has one blank on either side of the text, hence length + 2 cells from
        // startColumn on. An empty text still gives two cells, columns 39 and 40.
        const int last = c.startColumn + static_cast<int>(c.text.size()) + 1;
        std::string expected(80, ' ');
        // The string index counts from 0 and columns from 1, so index startColumn is the column
        // after the bar's leading blank.
        expected.replace(static_cast<std::size_t>(c.startColumn), c.text.size(), c.text);
        EXPECT_EQ(rowText(console, 24), expected);
        for (int column = 1; column <= screenColumns; ++column) {
            const bool inverse = column >= c.startColumn && column <= last;
            EXPECT_EQ(attributeAt(console, 24, column), inverse ? attributeOf(0, 5) : normal()) << "column " << column;
        }
        EXPECT_EQ(console.attributeInForce(), normal());
        EXPECT_FALSE(console.screen().cursorVisible);
    }
}

TEST_F(BoxesTest, ClearMessageLineKeepsColoursAndCursorVisibility)
{
    // Both states are tried, because a function that always hid or always showed the cursor would
    // pass with one of them. Rows 23 and 25 must keep their dots.
    for (const bool visible : {true, false}) {
        SetUp();
        console.setColours(2, 3);
        console.showCursor(visible);
        clearMessageLine(console);
        EXPECT_EQ(rowText(console, 24), std::string(80, ' '));
        EXPECT_TRUE(testing::allCellsHaveAttribute(console, 24, 1, 80, attributeOf(2, 3)));
        EXPECT_EQ(rowText(console, 23), std::string(80, '.'));
        EXPECT_EQ(rowText(console, 25), std::string(80, '.'));
        EXPECT_EQ(console.attributeInForce(), attributeOf(2, 3));
        EXPECT_EQ(console.screen().cursorVisible, visible);
    }
}

}  // namespace
}  // namespace rur
