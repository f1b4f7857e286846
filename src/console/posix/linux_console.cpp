#include "console/posix/linux_console.h"

#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/kd.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>
#endif

namespace rur::posix {
namespace {

#ifdef __linux__
class KernelConsoleControls final : public ConsoleControls {
public:
    explicit KernelConsoleControls(int fd) : fd_(fd) {}

    std::optional<std::uint8_t> lockFlags() override
    {
        char flags = 0;
        if (::ioctl(fd_, KDGKBLED, &flags) != 0) return std::nullopt;
        return static_cast<std::uint8_t>(flags & (K_SCROLLLOCK | K_NUMLOCK | K_CAPSLOCK));
    }

    void restartOutput() override { releaseConsoleHold(fd_); }

    std::optional<std::uint8_t> shiftState() override
    {
        char request = TIOCL_GETSHIFTSTATE;
        if (::ioctl(fd_, TIOCLINUX, &request) != 0) return std::nullopt;
        return static_cast<std::uint8_t>(request);
    }

    bool tone(int timerCount, int milliseconds) override
    {
        const unsigned long argument =
            (static_cast<unsigned long>(milliseconds) << 16) | static_cast<unsigned long>(timerCount);
        return ::ioctl(fd_, KDMKTONE, argument) == 0;
    }

private:
    int fd_;
};
#endif

}  // namespace

std::unique_ptr<ConsoleControls> openConsoleControls(int fd)
{
#ifdef __linux__
    // Only a virtual terminal of the console knows its keyboard type.
    char type = 0;
    if (fd < 0 || ::ioctl(fd, KDGKBTYPE, &type) != 0) return nullptr;
    return std::make_unique<KernelConsoleControls>(fd);
#else
    (void)fd;
    return nullptr;
#endif
}

void releaseConsoleHold(int fd)
{
    // TCOON alone lets go only what TCOOFF stopped; after TCOOFF the
    // console's own hold goes with it.
    ::tcflow(fd, TCOOFF);
    ::tcflow(fd, TCOON);
}

bool writeToConsole(int fd, std::string_view bytes, LinuxConsole& console)
{
    console.keepOutputGoing();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            // Held since the last look, or behind: let a hold go, then wait
            // briefly for room and look again.
            console.keepOutputGoing();
            pollfd out{fd, POLLOUT, 0};
            if (::poll(&out, 1, 100) > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace rur::posix
