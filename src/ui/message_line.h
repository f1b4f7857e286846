#pragma once

#include <optional>
#include <string_view>

#include "console/key.h"
#include "console/text_console.h"
#include "ui/screen_state.h"

namespace rur {

// The message on row 24 with a short tone and " Taste! ", then a wait for
// any key (the status row runs meanwhile). ESC sets abortRequested; the key
// is consumed. Afterwards row 24 is blank and the whole screen scrolls.
void showMessage(ScreenState& state, TextConsole& console, std::string_view text);

// " Taste! " at the right end of row 24 in the message colours, where every
// message shows it, for a wait that has no message of its own. The cursor
// stays where it was; the colours in force are normal text.
void showKeyHint(const ColourScheme& colours, TextConsole& console);

// The clock and the lock-key letters S, N, C on row 21. The cursor goes back
// where it was, hidden; the colours in force are normal text.
void updateStatusIndicators(const ColourScheme& colours, TextConsole& console, int timeWidth);

// The clock's width while a prompt waits: the whole time, HH:MM:SS.
inline constexpr int fullTimeWidth = 8;

// The wait of every prompt: poll the keyboard, redraw the status row, and
// when no key came wait for input (or the next second) and go round again.
// `afterEachPass` runs after every redraw, before the key is looked at.
template <typename AfterEachPass>
Key waitForKey(const ColourScheme& colours, TextConsole& console, AfterEachPass afterEachPass)
{
    while (true) {
        const std::optional<Key> key = console.pollKey();
        updateStatusIndicators(colours, console, fullTimeWidth);
        afterEachPass();
        if (key) return *key;
        console.waitForInput();
    }
}

inline Key waitForKey(const ColourScheme& colours, TextConsole& console)
{
    return waitForKey(colours, console, [] {});
}

}  // namespace rur
