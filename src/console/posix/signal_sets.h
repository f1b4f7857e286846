#pragma once

#include <csignal>

// Which signals end the program, which of them may wait, and the one the
// program never dies of.
namespace rur::posix {

// Every catchable signal whose default action ends the process: the user's
// (Ctrl+C, kill, hang-up), timers and limits, the real-time signals, and the
// program's own faults.
bool endsTheProcess(int signalNumber);

// The faults of the program itself (a bad address, a bad instruction...).
// They cannot wait: the instruction comes back at once, and a blocked fault
// makes the kernel end the process without running any handler.
bool isFault(int signalNumber);

// The signals a class's files are written under: every one that ends the
// process, except the faults.
sigset_t heldSignals();

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which
// the program reports as a full disk, instead of killing it half-way
// through a class. Called once, before any handler is installed.
void ignoreFileSizeSignal();

// One past the highest signal number.
#ifdef NSIG
inline constexpr int signalLimit = NSIG;
#else
inline constexpr int signalLimit = 65;
#endif

}  // namespace rur::posix
