#pragma once

#include <memory>
#include <string_view>

#include "console/linux_console.h"

namespace rur::posix {

// Whether `fd` is a virtual terminal of the Linux console, not a terminal
// emulator, ssh or tmux.
bool isLinuxConsole(int fd);

// The controls of the Linux console behind `fd`; empty when it is none.
std::unique_ptr<ConsoleControls> openConsoleControls(int fd);

// Lets go of the console's output hold (Scroll Lock), if there is one.
// Async-signal-safe: the signal handlers call it before they write.
void releaseConsoleHold(int fd);

// Sends the bytes to the console; a hold (Scroll Lock) is let go at once
// instead of blocking the program. False when the terminal has gone away.
bool writeToConsole(int fd, std::string_view bytes, LinuxConsole& console);

}  // namespace rur::posix
