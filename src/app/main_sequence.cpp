#include "app/main_sequence.h"

#include <string>

#include "base/date_text.h"
#include "dialog/conversion_dialog.h"
#include "ui/colour_scheme.h"
#include "ui/title_screen.h"

namespace rur {

ConversionOutcome runMainSequence(ProgramState& state, TextConsole& console, DosFiles& files,
                                  InterruptionHold& interruptions)
{
    state.todayText = todayFromDateText(console.dateText());
    // Without a readable FARBEN.DAT the colours stay as they are, without a word.
    (void)loadColourScheme(state.colours, console, files);
    console.setColours(state.colours.textFg, state.colours.textBg);
    console.clearRegion();
    showTitleScreen(state, console);

    const ConversionOutcome outcome = runConversion(state, console, files, interruptions);

    // Row 24 is blanked only in columns 1 to 78; the shell goes on at row 23.
    console.moveCursor(24, 1);
    console.write(std::string(78, ' '));
    console.moveCursor(23, 1);
    files.closeAll();
    console.flush();
    return outcome;
}

}  // namespace rur
