/*
 * Turns a console key event into a PC key, queued once per repeat and at least once, unless typed
 * blind.
 */
#include "console/win32_key_input.h"

#include <algorithm>

namespace rur {

void ConsoleKeyInput::keyEvent(const ConsoleKeyEvent& event, int repeatCount)
{
    if (device::typingBlind(onlyTooSmallShown_, fits_)) return;
    const std::optional<Key> key = pcKeyFor(event);
    if (!key) return;
    for (int n = std::max(repeatCount, 1); n > 0; --n) keys_.push(*key);
}

}  // namespace rur
