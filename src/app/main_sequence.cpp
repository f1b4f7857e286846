#include "app/main_sequence.h"

#include <string>

#include "base/date_text.h"
#include "convert/conversion_dialog.h"
#include "ui/colour_scheme.h"
#include "ui/screen_layout.h"
#include "ui/title_screen.h"

namespace rur {

ConversionOutcome runMainSequence(ProgramState& state, TextConsole& console, DosFiles& files,
                                  InterruptionHold& interruptions)
{
    state.todayText = todayFromDateText(console.dateText());
    console.disableSoftKeys();
    loadColourScheme(state.colours, state.lastError, console, files, state.programDirPrefix);
    console.setColours(state.colours.textFg, state.colours.textBg);
    console.clearRegion();
    showTitleScreen(state, console);

    const ConversionOutcome outcome = runConversion(state, console, files, interruptions);

    // The message row is blanked only in columns 1 to 78; the shell goes on
    // in the row above it.
    console.moveCursor(layout::messageRow, 1);
    console.write(std::string(78, ' '));
    console.moveCursor(layout::messageRow - 1, 1);
    files.closeAll();
    console.flush();
    return outcome;
}

}  // namespace rur
