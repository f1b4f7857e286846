#include "frame/main_sequence.h"

#include <string>

namespace rur {

void runMainSequence(ProgramState& state, TextConsole& console)
{
    state.todayText = todayFromDateText(console.dateText());
    console.disableSoftKeys();
    const ColourScheme& colours = state.colours;
    console.setColours(colours.textFg, colours.textBg);
    console.clearRegion();

    // Row 24 is blanked only in columns 1 to 78; the shell goes on at row 23.
    console.moveCursor(24, 1);
    console.write(std::string(78, ' '));
    console.moveCursor(23, 1);
    console.flush();
}

}  // namespace rur
