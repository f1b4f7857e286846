#include "ui/title_screen.h"

#include <string>
#include <string_view>

#include "base/version.h"
#include "ui/boxes.h"
#include "ui/colour_pairs.h"
#include "ui/screen_layout.h"

namespace rur {

namespace {

constexpr std::string_view caption = "  V E L D A   P C  ";
constexpr std::string_view headLine =
    "Konvertierung der Daten aus der Brenk-Version (DOS) der Bayer. Sch\x81lerdatei";

// The boxes of the head block (rows 1 to 7) and of the foot block (rows 19
// to 23).
constexpr Box headBlock{1, 5, 1, 80};
constexpr Box captionBox{2, 4, 30, 50};
constexpr Box leftBox{2, 4, 2, 11};  // stays empty
constexpr Box versionBox{2, 4, 71, 79};
constexpr Box headLineBox{5, 7, 1, 80};
constexpr Box footBlock{layout::workAreaBottom, 23, 1, 80};
constexpr Box dateBox{20, 22, 2, 11};
constexpr Box middleBox{20, 22, 13, 68};  // the lock letters stand at its right end
constexpr Box clockBox{20, 22, 70, 79};

void useCaptionColours(const ColourScheme& colours, TextConsole& console)
{
    if (colours.monochrome) {
        useInverseColours(colours, console);
    } else {
        console.setColours(colours.messageBg, colours.highlightFg);
    }
}

}  // namespace

void showTitleScreen(const ScreenState& state, TextConsole& console)
{
    useTextColours(state.colours, console);
    console.moveCursor(1, 1);
    console.showCursor(false);

    // Head block: caption, an empty box and the version.
    drawBox(console, headBlock, Shadow::none);
    drawBox(console, captionBox, Shadow::none);
    drawBox(console, leftBox, Shadow::none);
    drawBox(console, versionBox, Shadow::none);
    drawAt(console, 3, 74, programVersion);
    useCaptionColours(state.colours, console);
    drawAt(console, 3, 31, caption);
    useTextColours(state.colours, console);

    // The head line's box shares its top line with the block above.
    drawBox(console, headLineBox, Shadow::none);
    drawAt(console, 5, 1, "\xCC");
    drawAt(console, 5, 80, "\xB9");
    useHighlightColours(state.colours, console);
    drawAt(console, 6, 3, headLine);
    useTextColours(state.colours, console);

    fillPattern(state.colours, console, layout::workArea);

    // Foot block: date box, the middle box (lock letters at its right end)
    // and the clock box.
    drawBox(console, footBlock, Shadow::none);
    drawBox(console, dateBox, Shadow::none);
    drawBox(console, middleBox, Shadow::none);
    drawBox(console, clockBox, Shadow::none);
    drawAt(console, layout::statusRow, 3, state.todayText);

    // The middle box opens upward into the border line of row 19.
    drawAt(console, 20, 18, "\xBC");
    drawAt(console, 19, 18, "\xCB");
    drawAt(console, 20, 63, "\xC8");
    drawAt(console, 19, 63, "\xCB");
    drawAt(console, 20, 19, std::string(44, ' '));

    useTextColours(state.colours, console);
}

}  // namespace rur
