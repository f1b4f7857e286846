#include "console/escape_delay.h"

#include <algorithm>

namespace rur {

std::chrono::milliseconds escapeDelayFrom(const char* text)
{
    if (text == nullptr || *text == '\0') return defaultEscapeDelay;
    long long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return defaultEscapeDelay;
        // Any number beyond the most is the most; no overflow.
        value = std::min(value * 10 + (*c - '0'), static_cast<long long>(mostEscapeDelay.count()) + 1);
    }
    return std::clamp(std::chrono::milliseconds{value}, leastEscapeDelay, mostEscapeDelay);
}

}  // namespace rur
