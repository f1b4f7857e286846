#pragma once

#include "console/text_console.h"
#include "frame/program_state.h"

namespace rur {

// The whole run, from the blank screen to the cursor left at row 23.
void runMainSequence(ProgramState& state, TextConsole& console);

}  // namespace rur
