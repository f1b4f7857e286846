#pragma once

#include "base/interruption_hold.h"
#include "console/text_console.h"
#include "dialog/conversion_dialog.h"
#include "dialog/program_state.h"
#include "hostfs/dos_files.h"

namespace rur {

// The whole run: title screen, conversion dialog, and the cursor left at
// row 23 for the shell; the dialog's outcome gives the exit status.
ConversionOutcome runMainSequence(ProgramState& state, TextConsole& console, DosFiles& files,
                                  InterruptionHold& interruptions);

}  // namespace rur
