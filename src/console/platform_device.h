#pragma once

// The console device of the platform the program is built for, and its
// interruption hold. Both devices have open() (empty without a console or
// terminal) and restore().
#ifdef _WIN32
#include "console/win32_console_control.h"
#include "console/win32_console_device.h"
#else
#include "console/posix_interruption_hold.h"
#include "console/posix_signal_sets.h"
#include "console/terminal_device.h"
#endif

namespace rur {

#ifdef _WIN32
using PlatformDevice = Win32ConsoleDevice;
using PlatformInterruptionHold = win32::ControlHold;
// Started on a console of its own, the program waits for a key before the
// window closes.
inline bool waitsForKeyAtTheEnd(const PlatformDevice& device) { return device.waitsForKeyOnRestore(); }
inline void preparePlatformProcess() {}
// Without a console the program still converts with --convert; both texts
// keep to ASCII, as the console that would tell the encoding is missing.
inline constexpr const char* noConsoleText =
    "rur-s: braucht ein Konsolenfenster, hat aber keines; ohne Bildschirm umwandeln mit rur-s --convert PFAD, "
    "Hilfe mit rur-s --help\n";
#else
using PlatformDevice = TerminalDevice;
using PlatformInterruptionHold = posix::SignalHold;
// A terminal stays when the program ends.
inline bool waitsForKeyAtTheEnd(const PlatformDevice&) { return false; }
// Before the terminal's handlers are installed, which leave an ignored signal
// ignored: a file-size limit makes a write fail, never ends the program.
inline void preparePlatformProcess() { posix::ignoreFileSizeSignal(); }
inline constexpr const char* noConsoleText =
    "rur-s: braucht ein Terminal (/dev/tty), hat aber keines; ohne Bildschirm umwandeln mit rur-s --convert "
    "PFAD, Hilfe mit rur-s --help\n";
#endif

}  // namespace rur
