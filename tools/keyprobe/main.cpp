// Shows what the console's pollKey returns for each key pressed: a line
// "KEY code" for a character, "KEY 0 scan" for an extended key. q ends it.
#include <clocale>
#include <cstdio>
#include <string>

#include "base/error_numbers.h"
#include "console/native/platform_device.h"
#include "console/text_console.h"

int main()
{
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
    }
    console.writeLine("BYE");
    console.flush();
    device->restore();
    return 0;
}
