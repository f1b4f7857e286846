#pragma once

#include <memory>
#include <string_view>

#include "console/linux_console.h"

namespace rur::posix {

// The controls of the Linux console behind `fd`; empty when `fd` is no
// virtual terminal of the Linux console (a terminal emulator, ssh, tmux).
std::unique_ptr<ConsoleControls> openConsoleControls(int fd);

// Lets go of the console's output hold (Scroll Lock), if there is one.
// Async-signal-safe: the signal handlers call it before they write.
void releaseConsoleHold(int fd);

// Sends the bytes to the console; a hold (Scroll Lock) is let go at once
// instead of blocking the program. False when the terminal has gone away.
bool writeToConsole(int fd, std::string_view bytes, LinuxConsole& console);

}  // namespace rur::posix
