#pragma once

#include <string>

#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/screen_state.h"

namespace rur {

// The German sentence the user reads for a failed file operation.
std::string fileErrorText(ErrorNumber errorNumber);

// Shows the sentence on the message line and waits for a key, then leaves
// a clean state for a caller that gives up: `errorNumber` (callers pass
// lastError itself) is 0, every file is closed, scrolling is whole-screen.
void reportFileError(ScreenState& state, TextConsole& console, DosFiles& files, ErrorNumber& errorNumber);

}  // namespace rur
