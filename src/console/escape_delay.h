#pragma once

#include <chrono>

namespace rur {

// The pause after a lone ESC, given in milliseconds by the ESCDELAY
// environment variable as curses programs take it, for slow remote links
// that split escape sequences. Unset, empty or not a plain decimal number:
// the default. Below the least it is the least, so that a cursor key whose
// bytes come apart is not taken for ESC (which ends the dialog); above the
// most it is the most, so that ESC still acts within seconds.
inline constexpr std::chrono::milliseconds defaultEscapeDelay{25};
inline constexpr std::chrono::milliseconds leastEscapeDelay{10};
inline constexpr std::chrono::milliseconds mostEscapeDelay{2000};

std::chrono::milliseconds escapeDelayFrom(const char* text);

}  // namespace rur
