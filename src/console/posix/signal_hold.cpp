#include "console/posix/signal_hold.h"

#include <initializer_list>

namespace rur::posix {

void SignalHold::hold()
{
    if (depth_++ > 0) return;
    sigset_t interruptions;
    sigemptyset(&interruptions);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&interruptions, signalNumber);
    ::sigprocmask(SIG_BLOCK, &interruptions, &previous_);
}

void SignalHold::release()
{
    if (depth_ == 0 || --depth_ > 0) return;
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace rur::posix
