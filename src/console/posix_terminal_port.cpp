/*
 * Implements TerminalPort by forwarding to the POSIX terminal functions, with the clocks taken
 * from the standard library. The port keeps no terminal state of its own here, so open() comes
 * first and close() ends its use.
 */
#include "console/posix_terminal_port.h"

#include "console/posix_terminal.h"

namespace rur {

std::unique_ptr<PosixTerminalPort> PosixTerminalPort::open()
{
    if (!posix::openTerminal()) return nullptr;
    // The constructor is private, which rules out std::make_unique; a port is made only once the
    // terminal is open.
    return std::unique_ptr<PosixTerminalPort>(new PosixTerminalPort());
}

bool PosixTerminalPort::write(std::string_view bytes) { return posix::writeAll(bytes); }

// TerminalDevice takes an empty result as a terminal that has gone, but a count of 0 as bytes to
// keep and send later.
std::optional<std::size_t> PosixTerminalPort::writeAvailable(std::string_view bytes)
{
    return posix::writeAvailable(bytes);
}

bool PosixTerminalPort::readAvailable(std::string& bytes) { return posix::readAvailable(bytes); }

bool PosixTerminalPort::waitForInput(std::chrono::milliseconds timeout)
{
    // The count is narrowed to int, so the timeout has to fit one.
    return posix::waitForInput(static_cast<int>(timeout.count()));
}

TerminalSize PosixTerminalPort::size() { return posix::terminalSize(); }

bool PosixTerminalPort::takeRedrawRequest() { return posix::takeRedrawRequest(); }

std::optional<std::uint8_t> PosixTerminalPort::lockKeys() { return posix::keyboardLocks(); }

TerminalPort::Clock::time_point PosixTerminalPort::now() { return Clock::now(); }

LocalTime PosixTerminalPort::localTime() { return posix::localTime(); }

std::chrono::milliseconds PosixTerminalPort::sinceSecondBegan()
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return sinceEpoch % 1000;
}

void PosixTerminalPort::setLeaveBytes(std::string_view bytes) { posix::setLeaveBytes(bytes); }

void PosixTerminalPort::close(std::string_view leaveBytes) { posix::closeTerminal(leaveBytes); }

}  // namespace rur
