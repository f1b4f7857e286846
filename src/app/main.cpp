#include <clocale>
#include <cstdio>

#include "app/main_sequence.h"
#include "console/posix_interruption_hold.h"
#include "console/terminal_device.h"
#include "console/text_console.h"
#include "convert/program_state.h"
#include "hostfs/dos_files.h"

int main()
{
    std::setlocale(LC_ALL, "");
    rur::ProgramState state;

    const auto device = rur::TerminalDevice::open();
    if (!device) {
        std::fputs("rur-s: needs a terminal to run in, but /dev/tty cannot be opened\n", stderr);
        return 1;
    }
    rur::TextConsole console(*device, state.lastError);
    rur::DosFiles files(state.lastError);
    rur::posix::SignalHold interruptions;

    rur::runMainSequence(state, console, files, interruptions);

    device->restore();
    return 0;
}
