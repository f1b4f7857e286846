#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rur {

// What the program uses of the Linux console's own controls (the kernel's
// ioctls on a virtual terminal), so that the decisions below run against a
// fake in tests.
class ConsoleControls {
public:
    virtual ~ConsoleControls() = default;

    // The keyboard's lock flags: bit 0 Scroll Lock, bit 1 Num Lock, bit 2
    // Caps Lock (KDGKBLED). Scroll Lock's flag also stands while the console
    // holds its output. Nothing when they cannot be read.
    virtual std::optional<std::uint8_t> lockFlags() = 0;
    // Lets held output go on; this also clears the Scroll Lock flag.
    virtual void restartOutput() = 0;
    // The modifier keys held right now: bit 0 Shift, bit 1 AltGr, bit 2
    // Ctrl, bit 3 Alt (TIOCLINUX, subcode 6). Nothing when unreadable.
    virtual std::optional<std::uint8_t> shiftState() = 0;
    // Sounds the speaker with the timer divisor `timerCount` (1193180 / Hz)
    // for `milliseconds`, and returns at once (KDMKTONE). False when the
    // console cannot.
    virtual bool tone(int timerCount, int milliseconds) = 0;
};

// The Linux console made to behave as the PC's keyboard and speaker:
// - Scroll Lock is the console's hold key there, which stops all output.
//   Each hold is let go at once and counts as a press of Scroll Lock, so its
//   letter shows and goes as on the PC while the screen stays live.
// - The console sends the grey keys and Tab without their modifiers; the
//   modifiers held when such a key arrives are read and written into its
//   sequence as xterm spells them, so the key decoder sees Ctrl+Home.
// - Pause sends CSI P there; on the PC it gives a program no key at all.
// - The tone is the PC's: the given pitch and length on the speaker.
class LinuxConsole {
public:
    explicit LinuxConsole(ConsoleControls& controls) : controls_(controls) {}

    // The PC keyboard flag byte (lockbits); nothing when unreadable.
    std::optional<std::uint8_t> lockKeys();
    // Lets a hold go: before writing, and while a write waits.
    void keepOutputGoing();
    // Rewrites what was appended to `bytes` from `from` on.
    void translateInput(std::string& bytes, std::size_t from);
    // False when the console cannot sound it.
    bool playTone(int frequencyHz, int durationTicks);

private:
    // The hold seen since the last look, as a Scroll Lock press.
    std::optional<std::uint8_t> followHold();

    ConsoleControls& controls_;
    bool scrollLock_ = false;
};

// PC timer ticks (18.2 a second) in milliseconds, to the nearest.
int tickMilliseconds(int ticks);

}  // namespace rur
