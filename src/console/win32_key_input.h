#pragma once

#include <optional>

#include "console/device_rules.h"
#include "console/key.h"
#include "console/win32_key_mapping.h"

namespace rur {

// The keys read from the Windows console and not yet taken, kept apart from
// the console calls so that the rules for them are tested on every platform.
class ConsoleKeyInput {
public:
    // The window's size as it is now: taken at the start and again at each
    // size change the console reports, before the keys that come after it.
    void windowFits(bool fits) { fits_ = fits; }
    // What the last frame drew: only the note that the window is too small,
    // or the screen.
    void shownOnlyTooSmall(bool shown) { onlyTooSmallShown_ = shown; }

    // A key event as the console reports it, the key once for each of its
    // repeats; none while the user types blind.
    void keyEvent(const ConsoleKeyEvent& event, int repeatCount);

    std::optional<Key> take() { return keys_.take(); }
    bool empty() const { return keys_.empty(); }

private:
    device::KeyQueue keys_;
    bool fits_ = true;
    bool onlyTooSmallShown_ = false;
};

}  // namespace rur
