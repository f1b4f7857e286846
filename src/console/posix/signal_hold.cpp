/*
 * Counts nested holds: only the outermost pair changes the signal mask, and a release without a
 * hold does nothing.
 */
#include "console/posix/signal_hold.h"

#include "console/posix/signal_sets.h"

namespace rur::posix {

void SignalHold::hold()
{
    if (depth_++ > 0) return;
    const sigset_t interruptions = heldSignals();
    ::sigprocmask(SIG_BLOCK, &interruptions, &previous_);
}

void SignalHold::release()
{
    if (depth_ == 0 || --depth_ > 0) return;
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace rur::posix
