#include "console/linux_console.h"

#include <algorithm>
#include <string_view>

#include "console/key.h"

namespace rur {
namespace {

constexpr std::uint8_t scrollFlag = 1;
constexpr std::uint8_t numFlag = 2;
constexpr std::uint8_t capsFlag = 4;

constexpr std::uint8_t shiftHeld = 1;
constexpr std::uint8_t altGrHeld = 2;
constexpr std::uint8_t ctrlHeld = 4;
constexpr std::uint8_t altHeld = 8;

// The PC timer's input clock; its divisor sets the speaker's pitch.
constexpr long timerHz = 1193180;

constexpr std::string_view pauseKey = "\x1b[P";

// xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt, 4 for Ctrl.
// AltGr is the PC keyboard's right Alt.
int modifierParameter(std::uint8_t held)
{
    int parameter = 1;
    if ((held & shiftHeld) != 0) parameter += 1;
    if ((held & (altHeld | altGrHeld)) != 0) parameter += 2;
    if ((held & ctrlHeld) != 0) parameter += 4;
    return parameter;
}

// The length of the console's sequence for a grey key at the start of
// `bytes`: ESC [ 1-6 ~ (Home, Insert, Delete, End, PgUp, PgDn), ESC [ A-D
// (arrows) or ESC [ G (keypad 5); 0 when none starts there.
std::size_t greyKeyLength(std::string_view bytes)
{
    if (bytes.size() < 3 || bytes[0] != '\x1b' || bytes[1] != '[') return 0;
    if (std::string_view("ABCDG").find(bytes[2]) != std::string_view::npos) return 3;
    if (bytes.size() >= 4 && bytes[2] >= '1' && bytes[2] <= '6' && bytes[3] == '~') return 4;
    return 0;
}

}  // namespace

std::optional<std::uint8_t> LinuxConsole::followHold()
{
    std::optional<std::uint8_t> flags = controls_.lockFlags();
    if (!flags) return std::nullopt;
    if ((*flags & scrollFlag) != 0) {
        // Every press of Scroll Lock holds the output, whether the PC's
        // Scroll Lock goes on or off by it; letting go clears the flag.
        controls_.restartOutput();
        scrollLock_ = !scrollLock_;
        *flags = static_cast<std::uint8_t>(*flags & ~scrollFlag);
    }
    return flags;
}

std::optional<std::uint8_t> LinuxConsole::lockKeys()
{
    const std::optional<std::uint8_t> flags = followHold();
    if (!flags) return std::nullopt;
    std::uint8_t locks = 0;
    if (scrollLock_) locks |= lockbits::scrollLock;
    if ((*flags & numFlag) != 0) locks |= lockbits::numLock;
    if ((*flags & capsFlag) != 0) locks |= lockbits::capsLock;
    return locks;
}

void LinuxConsole::keepOutputGoing() { followHold(); }

void LinuxConsole::translateInput(std::string& bytes, std::size_t from)
{
    if (from >= bytes.size()) return;
    std::optional<std::uint8_t> held;  // read once, when a key needs it
    auto modifiers = [&] {
        if (!held) held = controls_.shiftState().value_or(0);
        return *held;
    };
    std::string out;
    std::string_view rest = std::string_view(bytes).substr(from);
    bool afterEscape = from > 0 && bytes[from - 1] == '\x1b';
    while (!rest.empty()) {
        if (rest.substr(0, pauseKey.size()) == pauseKey) {
            rest.remove_prefix(pauseKey.size());
            afterEscape = false;
            continue;
        }
        if (const std::size_t length = greyKeyLength(rest)) {
            const int parameter = modifierParameter(modifiers());
            if (parameter == 1) {
                out.append(rest.substr(0, length));
            } else if (length == 4) {
                out.append(rest.substr(0, 3)).append(";").append(std::to_string(parameter)).append("~");
            } else {
                out.append("\x1b[1;").append(std::to_string(parameter)).push_back(rest[2]);
            }
            rest.remove_prefix(length);
            afterEscape = false;
            continue;
        }
        // Tab after an ESC is Alt+Tab, which the console sends itself. Ctrl
        // with it is Ctrl+I: the console sends nothing for Ctrl+Tab.
        if (rest.front() == '\t' && !afterEscape) {
            const std::uint8_t state = modifiers();
            const bool shiftTab = (state & shiftHeld) != 0 && (state & (ctrlHeld | altHeld | altGrHeld)) == 0;
            out.append(shiftTab ? "\x1b[Z" : "\t");
            rest.remove_prefix(1);
            afterEscape = false;
            continue;
        }
        afterEscape = rest.front() == '\x1b';
        out.push_back(rest.front());
        rest.remove_prefix(1);
    }
    bytes.replace(from, std::string::npos, out);
}

bool LinuxConsole::playTone(int frequencyHz, int durationTicks)
{
    // The timer's divisor is 16 bits: from about 19 Hz upward.
    if (frequencyHz <= 0 || timerHz / frequencyHz > 0xFFFF || timerHz / frequencyHz == 0) return false;
    if (durationTicks <= 0) return true;
    const int milliseconds = std::min(tickMilliseconds(durationTicks), 0xFFFF);
    return controls_.tone(static_cast<int>(timerHz / frequencyHz), milliseconds);
}

int tickMilliseconds(int ticks)
{
    // A tick is 65536 cycles of the timer's clock: about 54.9 ms.
    const long long cycles = static_cast<long long>(ticks) * 65536 * 1000;
    return static_cast<int>((cycles + timerHz / 2) / timerHz);
}

}  // namespace rur
