#pragma once

#include <string>

#include "base/file_error_text.h"
#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/screen_state.h"

namespace rur {

// Shows the sentence on the message line and waits for a key, then leaves
// a clean state for a caller that gives up: `errorNumber` is 0, every file
// is closed, scrolling is whole-screen.
void reportFileError(ScreenState& state, TextConsole& console, DosFiles& files, ErrorNumber& errorNumber);

}  // namespace rur
