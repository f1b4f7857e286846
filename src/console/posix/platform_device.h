#pragma once

// The console device of this platform and its interruption hold, included
// as "console/native/platform_device.h": the build links that name to the
// platform's folder. Each platform's header has openPlatformDevice (empty
// without a console or terminal), the device's restore() and noConsoleText.
#include <memory>

#include "console/posix/signal_hold.h"
#include "console/posix/signal_sets.h"
#include "console/terminal_device.h"

namespace rur {

using PlatformDevice = TerminalDevice;
using PlatformInterruptionHold = posix::SignalHold;

// A terminal stays when the program ends.
inline bool waitsForKeyAtTheEnd(const PlatformDevice&) { return false; }
// Before the terminal's handlers are installed, which leave an ignored signal
// ignored: a file-size limit makes a write fail, never ends the program.
inline void preparePlatformProcess() { posix::ignoreFileSizeSignal(); }

// The controlling terminal; empty when the process has none.
std::unique_ptr<TerminalDevice> openPlatformDevice();

inline constexpr const char* noConsoleText =
    "rur-s: braucht ein Terminal (/dev/tty), hat aber keines; ohne Bildschirm umwandeln mit rur-s --convert "
    "PFAD, Hilfe mit rur-s --help\n";

}  // namespace rur
