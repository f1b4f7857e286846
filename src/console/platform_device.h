#pragma once

// The console device of the platform the program is built for, and its
// interruption hold. Both devices have open() (empty without a console or
// terminal) and restore().
#ifdef _WIN32
#include "console/win32_console_control.h"
#include "console/win32_console_device.h"
#else
#include "console/posix_interruption_hold.h"
#include "console/terminal_device.h"
#endif

namespace rur {

#ifdef _WIN32
using PlatformDevice = Win32ConsoleDevice;
using PlatformInterruptionHold = win32::ControlHold;
inline constexpr const char* noConsoleText = "rur-s: needs a console window to run in, but has none\n";
#else
using PlatformDevice = TerminalDevice;
using PlatformInterruptionHold = posix::SignalHold;
inline constexpr const char* noConsoleText = "rur-s: needs a terminal to run in, but /dev/tty cannot be opened\n";
#endif

}  // namespace rur
