#pragma once

#include <csignal>

#include "base/interruption_hold.h"

namespace rur::posix {

// Blocks every signal that would end the program, the program's own faults
// apart (posix/signal_sets.h), while held. One that arrives meanwhile stays
// pending and is delivered on the outermost release, where the terminal's
// handlers put the terminal back and end the program.
class SignalHold final : public InterruptionHold {
public:
    void hold() override;
    void release() override;

private:
    sigset_t previous_{};
    int depth_ = 0;
};

}  // namespace rur::posix
