#include "ui/title_screen.h"

#include <string_view>

#include "ui/colour_pairs.h"
#include "ui/windows.h"

namespace rur {

namespace {

constexpr std::string_view caption = "  V E L D A   P C  ";
constexpr std::string_view headLine =
    "Konvertierung der Daten aus der Brenk-Version (DOS) der Bayer. Sch\x81lerdatei";

void useCaptionColours(const ScreenState& state, TextConsole& console)
{
    if (state.colours.monochrome) {
        useInverseColours(state, console);
    } else {
        console.setColours(state.colours.messageBg, state.colours.highlightFg);
    }
}

}  // namespace

void showTitleScreen(const ScreenState& state, TextConsole& console)
{
    useTextColours(state, console);
    console.moveCursor(1, 1);
    console.showCursor(false);

    // Head block: caption, an empty box and the version.
    drawBox(state, console, 1, 5, 1, 80, false);
    drawBox(state, console, 2, 4, 30, 50, false);
    drawBox(state, console, 2, 4, 2, 11, false);
    drawBox(state, console, 2, 4, 71, 79, false);
    drawAt(console, 3, 74, state.versionText);
    useCaptionColours(state, console);
    drawAt(console, 3, 31, caption);
    useTextColours(state, console);

    // The head line's frame shares its top line with the block above.
    drawBox(state, console, 5, 7, 1, 80, false);
    drawAt(console, 5, 1, "\xCC");
    drawAt(console, 5, 80, "\xB9");
    useHighlightColours(state, console);
    drawAt(console, 6, 3, headLine);
    useTextColours(state, console);

    fillPattern(state, console, 7, 19, 0, 81);

    // Foot block: date box, the middle box (lock letters at its right end)
    // and the clock box.
    drawBox(state, console, 19, 23, 1, 80, false);
    drawBox(state, console, 20, 22, 2, 11, false);
    drawBox(state, console, 20, 22, 13, 68, false);
    drawBox(state, console, 20, 22, 70, 79, false);
    drawAt(console, 21, 3, state.todayText);

    // The middle box opens upward into the frame line of row 19.
    drawAt(console, 20, 18, "\xBC");
    drawAt(console, 19, 18, "\xCB");
    drawAt(console, 20, 63, "\xC8");
    drawAt(console, 19, 63, "\xCB");
    drawAt(console, 20, 19, std::string_view(state.blankRow).substr(0, 44));

    useTextColours(state, console);
}

}  // namespace rur
