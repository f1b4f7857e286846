#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/interruption_hold.h"

namespace rur::testing {

// An interruption hold that records each hold() and release() together with
// what `observe` tells at that moment (the files written so far, say), so a
// test can see what happened inside the holds and what outside them.
class RecordingHold final : public InterruptionHold {
public:
    std::function<std::string()> observe = [] { return std::string(); };
    // "hold: " or "release: ", then what `observe` told.
    std::vector<std::string> events;

    void hold() override { events.push_back("hold: " + observe()); }
    void release() override { events.push_back("release: " + observe()); }
};

}  // namespace rur::testing
