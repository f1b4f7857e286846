/*
 * Sorts signal numbers by looking them up in two tables, with a range test for the real-time
 * signals. heldSignals() builds its mask from both predicates, so an edit to either table can
 * change what is held. ignoreFileSizeSignal() stands apart: it changes how the whole process
 * treats SIGXFSZ.
 */
#include "console/posix/signal_sets.h"

#include <algorithm>
#include <array>

namespace rur::posix {
namespace {

constexpr std::array namedEndingSignals = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,   SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGSYS,  SIGTRAP,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

constexpr std::array faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

bool isRealTime(int signalNumber)
{
#ifdef SIGRTMIN
    // With some C libraries these bounds are values known only at run time, so they are compared
    // here instead of listed in the constexpr table.
    return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
#else
    (void)signalNumber;
    return false;
#endif
}

}  // namespace

bool endsTheProcess(int signalNumber)
{
    return isRealTime(signalNumber) ||
           std::find(namedEndingSignals.begin(), namedEndingSignals.end(), signalNumber) != namedEndingSignals.end();
}

bool isFault(int signalNumber)
{
    return std::find(faults.begin(), faults.end(), signalNumber) != faults.end();
}

sigset_t heldSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber = 1; signalNumber < signalLimit; ++signalNumber) {
        // SIGINT is added; SIGSEGV stands in both tables and is left out.
        if (endsTheProcess(signalNumber) && !isFault(signalNumber)) sigaddset(&held, signalNumber);
    }
    return held;
}

void ignoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace rur::posix
