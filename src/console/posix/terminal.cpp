// The POSIX terminal port: every system call of the terminal layer, the
// signal handlers that give the terminal back, and the TerminalPort the
// device runs on (openPlatformDevice).
#include "console/console_device.h"
#include "console/escape_delay.h"
#include "console/linux_console.h"
#include "console/posix/linux_console.h"
#include "console/posix/platform_device.h"
#include "console/posix/signal_sets.h"
#include "console/posix/terminal_keys.h"
#include "console/terminal_port.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rur::posix {
namespace {

// Signal handlers get no arguments, yet on every signal that would end the
// program, and on a stop, they must put the terminal's modes back. So the
// terminal, its saved modes and the flags the handlers raise live here, once
// per process: the one place in the program with state outside ProgramState
// and TextConsole.
struct LeaveBuffer {
    std::array<char, 64> bytes{};
    std::size_t size = 0;
};

constexpr std::array otherSignals = {SIGTSTP, SIGCONT, SIGWINCH};

bool isTerminating(int signalNumber) { return endsTheProcess(signalNumber); }

bool isHandled(int signalNumber)
{
    return isTerminating(signalNumber) ||
           std::find(otherSignals.begin(), otherSignals.end(), signalNumber) != otherSignals.end();
}

struct SharedState {
    int fd = -1;
    // Indexed by signal number.
    std::array<struct sigaction, signalLimit> previousActions{};
    termios saved{};
    termios raw{};
    std::array<LeaveBuffer, 2> leave{};
    std::array<LeaveBuffer, 2> resume{};
    volatile std::sig_atomic_t resumeCurrent = 0;
    volatile std::sig_atomic_t leaveCurrent = 0;
    volatile std::sig_atomic_t redrawRequested = 0;
    volatile std::sig_atomic_t linuxConsole = 0;
};

SharedState shared;

void writeFromHandler(const char* bytes, std::size_t size)
{
    // A console held by Scroll Lock would take none of them, and keep the
    // shell's output held after the program has gone.
    if (shared.linuxConsole != 0) releaseConsoleHold(shared.fd);
    while (size > 0) {
        const ssize_t written = ::write(shared.fd, bytes, size);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: write(), tcflow() and tcsetattr() only.
void putModesBack()
{
    if (shared.fd < 0) return;
    const LeaveBuffer& leave = shared.leave[static_cast<std::size_t>(shared.leaveCurrent)];
    writeFromHandler(leave.bytes.data(), leave.size);
    ::tcsetattr(shared.fd, TCSANOW, &shared.saved);
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A second ending signal waits until the first has put the terminal back.
    if (isTerminating(signalNumber)) {
        for (int other = 1; other < signalLimit; ++other) {
            if (isTerminating(other)) sigaddset(&action.sa_mask, other);
        }
    }
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

void onTerminate(int signalNumber)
{
    putModesBack();
    // Die of the signal as if it had not been caught, once this returns (a
    // fault comes back at once from the same instruction).
    setHandler(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void onContinue(int)
{
    const int savedErrno = errno;
    if (shared.fd >= 0) {
        ::tcsetattr(shared.fd, TCSANOW, &shared.raw);
        const LeaveBuffer& resume = shared.resume[static_cast<std::size_t>(shared.resumeCurrent)];
        writeFromHandler(resume.bytes.data(), resume.size);
    }
    shared.redrawRequested = 1;
    errno = savedErrno;
}

void onStop(int signalNumber)
{
    const int savedErrno = errno;
    putModesBack();
    setHandler(signalNumber, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(signalNumber);  // the process stops here until it is continued
    // A stop that comes from here on runs its handler after this one has
    // returned, never inside it: a flood of stops must not pile up handlers.
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    setHandler(signalNumber, onStop);
    errno = savedErrno;
    onContinue(SIGCONT);
}

void onResize(int) { shared.redrawRequested = 1; }

void installHandlers()
{
    for (int signalNumber = 1; signalNumber < signalLimit; ++signalNumber) {
        if (!isHandled(signalNumber)) continue;
        struct sigaction& previous = shared.previousActions[static_cast<std::size_t>(signalNumber)];
        ::sigaction(signalNumber, nullptr, &previous);
        // A signal the parent had us ignore (a background job's SIGINT, an
        // ignored SIGXFSZ that turns a full file into an error) stays ignored.
        if (previous.sa_handler == SIG_IGN) continue;
        void (*handler)(int) = onTerminate;
        if (signalNumber == SIGTSTP) handler = onStop;
        if (signalNumber == SIGCONT) handler = onContinue;
        if (signalNumber == SIGWINCH) handler = onResize;
        setHandler(signalNumber, handler);
    }
}

void restoreHandlers()
{
    for (int signalNumber = 1; signalNumber < signalLimit; ++signalNumber) {
        if (isHandled(signalNumber)) {
            ::sigaction(signalNumber, &shared.previousActions[static_cast<std::size_t>(signalNumber)], nullptr);
        }
    }
}

bool gone(short revents)
{
    if ((revents & (POLLERR | POLLNVAL)) != 0) return true;
    return (revents & POLLHUP) != 0 && (revents & POLLIN) == 0;
}

bool writeAll(std::string_view bytes);

// Opens the controlling terminal (/dev/tty), keeps its modes and switches it
// to raw input (Ctrl+C still interrupts and Ctrl+Z still stops; Ctrl+\ is an
// ordinary key). From now on every signal that would end the program puts the
// modes, the cursor and the colours back before the program dies of it, and a
// stop puts them back until the program continues. False when the process
// has no terminal.
bool openTerminal()
{
    if (shared.fd >= 0) return true;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    if (::isatty(fd) == 0 || ::tcgetattr(fd, &shared.saved) != 0) {
        ::close(fd);
        return false;
    }
    shared.raw = shared.saved;
    shared.raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK | PARMRK);
    shared.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    // Ctrl+\ is no signal key here: it arrives as the PC's code 28. Ctrl+C
    // and Ctrl+Z keep their signals.
    shared.raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    shared.raw.c_cc[VMIN] = 1;
    shared.raw.c_cc[VTIME] = 0;
    shared.fd = fd;
    installHandlers();
    ::tcsetattr(fd, TCSANOW, &shared.raw);
    return true;
}

// Writes `leaveBytes`, puts the terminal's modes and the signal handlers
// back, and closes it. Does nothing when the terminal is not open.
void closeTerminal(std::string_view leaveBytes)
{
    if (shared.fd < 0) return;
    writeAll(leaveBytes);
    // The handlers go before the modes are put back, and none runs in
    // between: a continue there would set raw modes again. A signal that
    // comes meanwhile acts as it would have without this program.
    sigset_t handled;
    sigset_t previous;
    sigemptyset(&handled);
    for (int signalNumber = 1; signalNumber < signalLimit; ++signalNumber) {
        if (isHandled(signalNumber)) sigaddset(&handled, signalNumber);
    }
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    restoreHandlers();
    ::tcsetattr(shared.fd, TCSANOW, &shared.saved);
    ::close(shared.fd);
    shared.fd = -1;
    shared.linuxConsole = 0;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Fills the buffer the handlers do not read, then switches them over to it.
void fillForHandlers(std::array<LeaveBuffer, 2>& buffers, volatile std::sig_atomic_t& current, std::string_view bytes)
{
    const std::size_t next = current == 0 ? 1 : 0;
    LeaveBuffer& buffer = buffers[next];
    buffer.size = std::min(bytes.size(), buffer.bytes.size());
    std::memcpy(buffer.bytes.data(), bytes.data(), buffer.size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    current = static_cast<std::sig_atomic_t>(next);
}

// What the signal handlers write to the terminal before they put its modes
// back (cursor, colours). Short sequences only; longer ones are cut.
void setLeaveBytes(std::string_view bytes) { fillForHandlers(shared.leave, shared.leaveCurrent, bytes); }

// What the handler writes to the terminal when the program continues after a
// stop, once its modes are raw again (keyboard modes). Short sequences only.
void setResumeBytes(std::string_view bytes) { fillForHandlers(shared.resume, shared.resumeCurrent, bytes); }

// Sends the bytes, in one write() where the terminal takes them all. False
// when the terminal has gone away.
bool writeAll(std::string_view bytes)
{
    if (shared.fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(shared.fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            // The terminal is behind; wait until it takes more.
            pollfd out{shared.fd, POLLOUT, 0};
            if (::poll(&out, 1, 1000) > 0 && gone(out.revents)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Sends as many of the bytes as the terminal takes now, without waiting:
// how many, or nothing when the terminal has gone away.
std::optional<std::size_t> writeAvailable(std::string_view bytes)
{
    if (shared.fd < 0) return std::nullopt;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::write(shared.fd, bytes.data() + sent, bytes.size() - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return std::nullopt;
        }
    }
    return sent;
}

// Appends whatever input is there, without waiting. False when the terminal
// has gone away (end of input, hang-up).
bool readAvailable(std::string& bytes)
{
    if (shared.fd < 0) return false;
    pollfd in{shared.fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, 0);
    if (ready <= 0) return true;
    if (gone(in.revents)) return false;
    std::array<char, 256> buffer{};
    for (;;) {
        const ssize_t got = ::read(shared.fd, buffer.data(), buffer.size());
        if (got > 0) {
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // end of input or EIO: the terminal is gone
    }
}

// Sleeps until input arrives, a signal comes, or `timeoutMs` has passed.
// False when the terminal has gone away.
bool waitForInput(int timeoutMs)
{
    if (shared.fd < 0) return false;
    pollfd in{shared.fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, std::max(timeoutMs, 0));
    return ready <= 0 || !gone(in.revents);
}

// True once after the terminal was resized or the program continued after a
// stop: what it shows is no longer known.
bool takeRedrawRequest()
{
    if (shared.redrawRequested == 0) return false;
    shared.redrawRequested = 0;
    return true;
}

TerminalSize terminalSize()
{
    winsize size{};
    if (shared.fd < 0 || ::ioctl(shared.fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return TerminalSize{};
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

// The locale's character set is UTF-8.
bool localeIsUtf8()
{
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

int terminalDescriptor() { return shared.fd; }

LocalTime localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr) return LocalTime{};
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// The process's controlling terminal as the device's TerminalPort; on the
// Linux console its keyboard, hold and speaker as well.
class PosixTerminalPort final : public TerminalPort {
public:
    // Opens the terminal and switches it to raw input; empty when the
    // process has none.
    static std::unique_ptr<PosixTerminalPort> open()
    {
        if (!openTerminal()) return nullptr;
        std::unique_ptr<PosixTerminalPort> port(new PosixTerminalPort());
        port->consoleControls_ = openConsoleControls(terminalDescriptor());
        if (port->consoleControls_) port->console_.emplace(*port->consoleControls_);
        shared.linuxConsole = port->consoleControls_ ? 1 : 0;
        return port;
    }

    bool write(std::string_view bytes) override
    {
        if (console_) return writeToConsole(terminalDescriptor(), bytes, *console_);
        return writeAll(bytes);
    }

    std::optional<std::size_t> writeAvailable(std::string_view bytes) override
    {
        return posix::writeAvailable(bytes);
    }

    bool readAvailable(std::string& bytes) override
    {
        const std::size_t before = bytes.size();
        const bool open = posix::readAvailable(bytes);
        if (console_) console_->translateInput(bytes, before);
        return open;
    }

    bool waitForInput(std::chrono::milliseconds timeout) override
    {
        return posix::waitForInput(static_cast<int>(timeout.count()));
    }

    TerminalSize size() override { return terminalSize(); }
    bool takeRedrawRequest() override { return posix::takeRedrawRequest(); }

    std::optional<std::uint8_t> lockKeys() override
    {
        if (!console_) return std::nullopt;
        return console_->lockKeys();
    }

    bool playTone(int frequencyHz, int durationTicks) override
    {
        return console_ && console_->playTone(frequencyHz, durationTicks);
    }

    Clock::time_point now() override { return Clock::now(); }
    LocalTime localTime() override { return posix::localTime(); }

    std::chrono::milliseconds sinceSecondBegan() override
    {
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return sinceEpoch % 1000;
    }

    void setLeaveBytes(std::string_view bytes) override { posix::setLeaveBytes(bytes); }
    void setResumeBytes(std::string_view bytes) override { posix::setResumeBytes(bytes); }
    void close(std::string_view leaveBytes) override { closeTerminal(leaveBytes); }

private:
    PosixTerminalPort() = default;

    std::unique_ptr<ConsoleControls> consoleControls_;
    std::optional<LinuxConsole> console_;
};

}  // namespace
}  // namespace rur::posix

namespace rur {

std::unique_ptr<TerminalDevice> openPlatformDevice()
{
    std::unique_ptr<TerminalPort> port = posix::PosixTerminalPort::open();
    if (!port) return nullptr;
    posix::TerminfoFacts terminfo = posix::readTerminfo(posix::terminalDescriptor());
    return std::make_unique<TerminalDevice>(std::move(port), posix::localeIsUtf8(), terminfo.colours,
                                            std::move(terminfo.keys), escapeDelayFrom(std::getenv("ESCDELAY")));
}

}  // namespace rur
