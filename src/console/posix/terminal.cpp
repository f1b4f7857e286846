#include "console/posix/terminal.h"

#include "console/posix/signal_sets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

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
};

SharedState shared;

void writeFromHandler(const char* bytes, std::size_t size)
{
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

// Async-signal-safe: write() and tcsetattr() only.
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

}  // namespace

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
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

namespace {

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

}  // namespace

void setLeaveBytes(std::string_view bytes) { fillForHandlers(shared.leave, shared.leaveCurrent, bytes); }

void setResumeBytes(std::string_view bytes) { fillForHandlers(shared.resume, shared.resumeCurrent, bytes); }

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

bool waitForInput(int timeoutMs)
{
    if (shared.fd < 0) return false;
    pollfd in{shared.fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, std::max(timeoutMs, 0));
    return ready <= 0 || !gone(in.revents);
}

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

}  // namespace rur::posix

// terminfo's header defines macros for every capability name (columns,
// lines, ...), so it comes last and serves this one function only.
#include <term.h>

namespace rur::posix {

int colourCount()
{
    int error = 0;
    if (::setupterm(nullptr, shared.fd >= 0 ? shared.fd : STDOUT_FILENO, &error) != 0) return 8;  // 0 is OK
    const int colours = ::tigetnum("colors");
    ::del_curterm(cur_term);
    return colours;
}

}  // namespace rur::posix
