#include <optional>
#include <string>

#include "console/text_console.h"
#include "hostfs/dos_files.h"
#include "ui/colour_scheme.h"
#include "ui/screen_state.h"

namespace rur {

void loadColourScheme(ScreenState& state, TextConsole& console, DosFiles& files, const std::string& programDirPrefix)
{
    state.lastError = err::none;
    const std::optional<std::string> content = files.readTextFile(programDirPrefix + "FARBEN.DAT");
    if (content && state.lastError == err::none) {
        const ErrorNumber error = readColourNumbers(*content, state.colours);
        if (error != err::none) state.lastError = error;
    }
    state.colours.monochrome = console.isMonochrome();
    if (state.colours.monochrome) state.colours.textFg = 7;
}

}  // namespace rur
