// Shows what the console's pollKey returns for each key pressed: a line
// "KEY code" for a character, "KEY 0 scan" for an extended key. q ends it.
// With --log PATH each line also goes to that file at once, for tests that
// cannot read the screen (a real terminal emulator).
#include <clocale>
#include <cstdio>
#include <string>

#include "base/error_numbers.h"
#include "console/native/platform_device.h"
#include "console/text_console.h"

int main(int argc, char** argv)
{
    std::FILE* log = nullptr;
    if (argc == 3 && std::string(argv[1]) == "--log") {
        log = std::fopen(argv[2], "a");
        if (log == nullptr) {
            std::fputs("keyprobe: cannot open the log\n", stderr);
            return 1;
        }
    }
    std::setlocale(LC_ALL, "");
    const auto device = rur::openPlatformDevice();
    if (!device) {
        std::fputs("keyprobe: needs a terminal or console to run in\n", stderr);
        return 1;
    }
    rur::ErrorNumber lastError = rur::err::none;
    rur::TextConsole console(*device, lastError);
    console.setColours(7, 0);
    console.clearRegion();
    console.writeLine("READY - press keys, q ends");
    console.flush();
    if (log != nullptr) {
        std::fputs("READY\n", log);
        std::fflush(log);
    }

    for (;;) {
        const auto key = console.pollKey();
        if (!key) {
            console.waitForInput();
            continue;
        }
        if (!key->extended && key->code == 'q') break;
        std::string line = "KEY ";
        if (key->extended) line += "0 ";
        line += std::to_string(key->code);
        console.writeLine(line);
        if (log != nullptr) {
            std::fprintf(log, "%s\n", line.c_str());
            std::fflush(log);
        }
    }
    console.writeLine("BYE");
    console.flush();
    device->restore();
    if (log != nullptr) std::fclose(log);
    return 0;
}
