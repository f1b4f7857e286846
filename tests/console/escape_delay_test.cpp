/*
 * Checks how a setting's text becomes a delay: whole numbers are held within 10 to 2000 ms, and
 * null, empty or malformed text gives 25 ms.
 */
#include "console/escape_delay.h"

#include <gtest/gtest.h>

namespace rur {
namespace {

using namespace std::chrono_literals;

TEST(EscapeDelay, ESCDELAYInMillisecondsWithinSensibleBounds)
{
    struct Case {
        const char* text;
        std::chrono::milliseconds delay;
    };
    // A leading zero stays decimal: "0300" is 300 ms, where octal would give 192.
    const Case cases[] = {
        {nullptr, 25ms}, {"", 25ms},         {"200", 200ms},  {"25", 25ms},         {"10", 10ms},
        {"9", 10ms},     {"0", 10ms},        {"2000", 2000ms}, {"2001", 2000ms},    {"99999999999999999999", 2000ms},
        {"-5", 25ms},    {"abc", 25ms},      {"100ms", 25ms}, {" 100", 25ms},       {"1.5", 25ms},
        {"0300", 300ms},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeDelayFrom(c.text), c.delay) << (c.text ? c.text : "(unset)");
}

}  // namespace
}  // namespace rur
