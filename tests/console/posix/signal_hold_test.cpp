/*
 * Checks signal blocking against the process's real signal mask and pending set, not against
 * anything the hold reports about itself. Tests make holds in a scope of their own and read the
 * mask during and after. The first one expects none of the four blocked at its start, so it also
 * needs a process that was started without them blocked.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

#include "console/posix/signal_hold.h"

namespace rur {
namespace {

// Which of the four interruptions the process has blocked now, as a string
// such as "INT TERM HUP QUIT".
std::string blockedInterruptions()
{
    sigset_t current;
    // With a null new set the call below only reads the mask, and its first argument has no
    // effect.
    sigemptyset(&current);
    ::sigprocmask(SIG_BLOCK, nullptr, &current);
    std::string blocked;
    for (const auto& [signalNumber, name] :
         {std::pair{SIGINT, "INT"}, std::pair{SIGTERM, "TERM"}, std::pair{SIGHUP, "HUP"}, std::pair{SIGQUIT, "QUIT"}}) {
        // The blank goes before each name but the first: HUP and QUIT alone give "HUP QUIT".
        if (sigismember(&current, signalNumber) == 1) blocked += std::string(blocked.empty() ? "" : " ") + name;
    }
    return blocked;
}

TEST(SignalHold, BlocksTheFourInterruptionsUntilTheOutermostRelease)
{
    ASSERT_EQ(blockedInterruptions(), "");
    posix::SignalHold interruptions;
    {
        HeldInterruptions outer(interruptions);
        EXPECT_EQ(blockedInterruptions(), "INT TERM HUP QUIT");
        {
            // The inner hold ends at once; its destructor must leave the mask alone while the
            // outer one lasts.
            HeldInterruptions inner(interruptions);
        }
        EXPECT_EQ(blockedInterruptions(), "INT TERM HUP QUIT");
        outer.release();
        EXPECT_EQ(blockedInterruptions(), "");
    }
    // The outer destructor has now run after an explicit release, and must not disturb the mask.
    EXPECT_EQ(blockedInterruptions(), "");
}

TEST(SignalHold, HoldsEverySignalThatWouldEndTheProgramButItsOwnFaults)
{
    posix::SignalHold interruptions;
    HeldInterruptions held(interruptions);
    sigset_t current;
    sigemptyset(&current);
    ::sigprocmask(SIG_BLOCK, nullptr, &current);
    for (const int signalNumber : {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT,
                                   SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
        EXPECT_EQ(sigismember(&current, signalNumber), 1) << signalNumber;
    }
    // A fault cannot wait; stopping and continuing are no ending.
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTSTP, SIGCONT, SIGWINCH}) {
        EXPECT_EQ(sigismember(&current, signalNumber), 0) << signalNumber;
    }
}

TEST(SignalHold, ASignalRaisedWhileHeldWaitsForTheRelease)
{
    posix::SignalHold interruptions;
    // The hold must come before the raise: by default SIGQUIT ends the process.
    HeldInterruptions held(interruptions);
    ::raise(SIGQUIT);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGQUIT), 1);
    // Released with SIGQUIT ignored, so that the pending one is discarded.
    std::signal(SIGQUIT, SIG_IGN);
    held.release();
    // The default comes back only after the release; earlier, the pending SIGQUIT would end the
    // test program.
    std::signal(SIGQUIT, SIG_DFL);
    sigemptyset(&pending);
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGQUIT), 0);
}

}  // namespace
}  // namespace rur
