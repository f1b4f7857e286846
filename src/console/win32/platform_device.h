#pragma once

// The console device of this platform and its interruption hold, included
// as "console/native/platform_device.h": the build links that name to the
// platform's folder. Each platform's header has openPlatformDevice (empty
// without a console or terminal), the device's restore() and noConsoleText.
#include <memory>

#include "console/win32/console_control.h"
#include "console/win32/console_device.h"

namespace rur {

using PlatformDevice = Win32ConsoleDevice;
using PlatformInterruptionHold = win32::ControlHold;

// Started on a console of its own, the program waits for a key before the
// window closes.
inline bool waitsForKeyAtTheEnd(const PlatformDevice& device) { return device.waitsForKeyOnRestore(); }
inline void preparePlatformProcess() {}

inline std::unique_ptr<Win32ConsoleDevice> openPlatformDevice() { return Win32ConsoleDevice::open(); }

// Without a console the program still converts with --convert; both texts
// keep to ASCII, as the console that would tell the encoding is missing.
inline constexpr const char* noConsoleText =
    "rur-s: braucht ein Konsolenfenster, hat aber keines; ohne Bildschirm umwandeln mit rur-s --convert PFAD, "
    "Hilfe mit rur-s --help\n";

}  // namespace rur
