#pragma once

#include "base/interruption_hold.h"
#include "console/text_console.h"
#include "convert/conversion_core.h"
#include "dialog/program_state.h"
#include "hostfs/dos_files.h"

namespace rur {

// The whole conversion: path dialog, information screens, directory scan,
// the list of converted pupils and the completion screen. Returns when the
// user has cancelled, a file error has been reported, or all is done.
// Interruptions are held while a class's files are written.
ConversionOutcome runConversion(ProgramState& state, TextConsole& console, DosFiles& files,
                                InterruptionHold& interruptions);

}  // namespace rur
