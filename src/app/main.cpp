/*
 * Turns the arguments into one of five modes and the result into an exit status. Help, version and
 * usage texts go through print and end the run at once; the other two modes run a conversion,
 * either with standard output and error or on a full-screen device. Both build their own host and
 * file layer, work on the ProgramState that main owns, and map the ConversionOutcome to the
 * status.
 */
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch_conversion.h"
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/main_sequence.h"
#include "console/command_text.h"
#include "console/native/platform_device.h"
#include "console/text_console.h"
#include "dialog/program_state.h"
#include "hostfs/dos_files.h"
#include "hostfs/native/native_host.h"
#include "ui/message_line.h"

namespace {

// A text that did not reach its reader (a full disk, a closed pipe) makes
// no success.
int print(std::ostream& stream, const std::string& text, int status)
{
    stream << text << std::flush;
    // A failed write turns 0 into 1, while a status that already reports an error stays: a usage
    // error remains 2.
    return stream || status != rur::exitStatus::completed ? status : rur::exitStatus::failed;
}

int runFullScreen(rur::ProgramState& state)
{
    const auto device = rur::openPlatformDevice();
    if (!device) return print(std::cerr, rur::noConsoleText, rur::exitStatus::failed);
    rur::TextConsole console(*device, state.lastError);
    rur::host::NativeHost host;
    rur::DosFiles files(host);
    rur::PlatformInterruptionHold interruptions;

    const rur::ConversionOutcome outcome = rur::runMainSequence(state, console, files, interruptions);

    // The last wait looks like every other, so the window does not look hung.
    if (rur::waitsForKeyAtTheEnd(*device)) {
        rur::showKeyHint(state.colours, console);
        console.flush();
    }
    device->restore();
    return rur::exitStatusFor(outcome);
}

int runBatch(rur::ProgramState& state, const std::string& path)
{
    rur::host::NativeHost host;
    rur::DosFiles files(host);
    rur::PlatformInterruptionHold interruptions;
    const rur::ConversionOutcome outcome =
        rur::runBatchConversion(state, files, interruptions, path, std::cout, std::cerr);
    std::cout.flush();
    // Tested after the flush, so that a failure of buffered output is noticed too. It overrides
    // every outcome: a cancelled run (3) then also returns 1.
    if (!std::cout) return rur::exitStatus::failed;
    return rur::exitStatusFor(outcome);
}

}  // namespace

int main(int argc, char** argv)
{
    rur::preparePlatformProcess();
    std::setlocale(LC_ALL, "");
    // Lives until main returns, so it covers the texts of each mode.
    const rur::Utf8ConsoleText utf8Text;
    const std::vector<std::string> given = rur::commandArguments(argc, argv);
    // These views point into the strings of `given`, which must outlive them unchanged.
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    const rur::CommandLine commandLine = rur::parseCommandLine(arguments);

    rur::ProgramState state;
    switch (commandLine.mode) {
    case rur::CommandLine::Mode::help: return print(std::cout, rur::helpText(), rur::exitStatus::completed);
    case rur::CommandLine::Mode::version: return print(std::cout, rur::versionLine(), rur::exitStatus::completed);
    case rur::CommandLine::Mode::usageError:
        return print(std::cerr, rur::usageErrorText(commandLine), rur::exitStatus::usage);
    case rur::CommandLine::Mode::convert: return runBatch(state, commandLine.convertPath);
    case rur::CommandLine::Mode::interactive: break;
    }
    return runFullScreen(state);
}
