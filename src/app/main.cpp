#include <clocale>
#include <cstdio>

#include "app/main_sequence.h"
#include "console/platform_device.h"
#include "console/text_console.h"
#include "convert/program_state.h"
#include "hostfs/dos_files.h"

int main()
{
    std::setlocale(LC_ALL, "");
    rur::ProgramState state;

    const auto device = rur::PlatformDevice::open();
    if (!device) {
        std::fputs(rur::noConsoleText, stderr);
        return 1;
    }
    rur::TextConsole console(*device, state.lastError);
    rur::DosFiles files(state.lastError);
    rur::PlatformInterruptionHold interruptions;

    rur::runMainSequence(state, console, files, interruptions);

    device->restore();
    return 0;
}
