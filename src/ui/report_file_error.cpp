/*
 * Looks up the sentence before zeroing errorNumber, and closes the files after the key has come.
 */
#include "ui/report_file_error.h"

#include "ui/message_line.h"

namespace rur {

void reportFileError(ScreenState& state, TextConsole& console, DosFiles& files, ErrorNumber& errorNumber)
{
    console.setScrollRegion();
    showMessage(state, console, fileErrorText(errorNumber));
    errorNumber = err::none;
    files.closeAll();
}

}  // namespace rur
