#include "console/linux_console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/key_decoder.h"

namespace rur {
namespace {

using namespace std::chrono_literals;

// The console as the kernel keeps it: Scroll Lock (the hold key) stops the
// output and sets its flag, or lets it go on and clears the flag; letting
// it go on from the program clears the flag as well.
class KernelConsole final : public ConsoleControls {
public:
    std::uint8_t flags = 0;  // 1 Scroll, 2 Num, 4 Caps
    bool held = false;
    std::uint8_t shift = 0;
    int shiftReads = 0;
    std::vector<std::pair<int, int>> tones;  // timer count, milliseconds
    bool speaker = true;

    void pressScrollLock()
    {
        held = !held;
        flags = static_cast<std::uint8_t>(held ? flags | 1 : flags & ~1);
    }

    std::optional<std::uint8_t> lockFlags() override { return flags; }
    void restartOutput() override
    {
        held = false;
        flags = static_cast<std::uint8_t>(flags & ~1);
    }
    std::optional<std::uint8_t> shiftState() override
    {
        ++shiftReads;
        return shift;
    }
    bool tone(int timerCount, int milliseconds) override
    {
        if (!speaker) return false;
        tones.emplace_back(timerCount, milliseconds);
        return true;
    }
};

constexpr std::uint8_t shiftHeld = 1;
constexpr std::uint8_t ctrlHeld = 4;
constexpr std::uint8_t altHeld = 8;

TEST(LinuxConsoleTest, ScrollLockShowsAndGoesLikeCapsAndNumWhileTheOutputNeverStaysHeld)
{
    KernelConsole kernel;
    LinuxConsole console(kernel);
    EXPECT_EQ(console.lockKeys(), std::uint8_t{0});
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        kernel.pressScrollLock();
        const bool on = press % 2 == 1;
        EXPECT_EQ(console.lockKeys(), on ? lockbits::scrollLock : std::uint8_t{0});
        EXPECT_FALSE(kernel.held);
        // Looking again changes nothing.
        EXPECT_EQ(console.lockKeys(), on ? lockbits::scrollLock : std::uint8_t{0});
    }
    kernel.flags = 2 | 4;
    EXPECT_EQ(console.lockKeys(), lockbits::numLock | lockbits::capsLock);
    kernel.pressScrollLock();
    EXPECT_EQ(console.lockKeys(), lockbits::scrollLock | lockbits::numLock | lockbits::capsLock);
}

TEST(LinuxConsoleTest, AHoldWhileTheProgramWritesIsLetGoAndCountsAsScrollLock)
{
    KernelConsole kernel;
    LinuxConsole console(kernel);
    kernel.pressScrollLock();
    console.keepOutputGoing();
    EXPECT_FALSE(kernel.held);
    EXPECT_EQ(console.lockKeys(), lockbits::scrollLock);
}

TEST(LinuxConsoleTest, UnreadableLockFlagsGiveNoLockKeys)
{
    struct Unreadable final : ConsoleControls {
        std::optional<std::uint8_t> lockFlags() override { return std::nullopt; }
        void restartOutput() override {}
        std::optional<std::uint8_t> shiftState() override { return std::nullopt; }
        bool tone(int, int) override { return false; }
    } controls;
    LinuxConsole console(controls);
    EXPECT_EQ(console.lockKeys(), std::nullopt);
}

// The keys the console's bytes make, after the console's translation, with
// `held` the modifiers down when they arrive.
std::vector<Key> keysOf(std::string bytes, std::uint8_t held, KernelConsole& kernel)
{
    kernel.shift = held;
    LinuxConsole console(kernel);
    console.translateInput(bytes, 0);
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const char byte : bytes) {
        for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), 0ms)) keys.push_back(key);
    }
    for (const Key& key : decoder.timeout(KeyDecoder::escapePause)) keys.push_back(key);
    return keys;
}

constexpr Key extended(std::uint8_t code) { return Key{code, true}; }

TEST(LinuxConsoleTest, GreyKeysAndTabBecomeThePcKeysOfTheModifiersHeld)
{
    struct Case {
        const char* bytes;  // as the console sends the key, modifiers or not
        std::uint8_t held;
        Key pc;
    };
    const Case cases[] = {
        {"\x1b[1~", ctrlHeld, extended(keys::ctrlHome)},
        {"\x1b[1~", 0, extended(keys::home)},
        {"\x1b[1~", shiftHeld, extended(keys::home)},
        {"\x1b[4~", ctrlHeld, extended(keys::ctrlEnd)},
        {"\x1b[D", ctrlHeld, extended(keys::ctrlLeft)},
        {"\x1b[C", ctrlHeld, extended(keys::ctrlRight)},
        {"\x1b[A", ctrlHeld, extended(141)},
        {"\x1b[B", ctrlHeld, extended(145)},
        {"\x1b[5~", ctrlHeld, extended(keys::ctrlPageUp)},
        {"\x1b[6~", ctrlHeld, extended(keys::ctrlPageDown)},
        {"\x1b[2~", ctrlHeld, extended(146)},
        {"\x1b[3~", ctrlHeld, extended(147)},
        {"\x1b[G", ctrlHeld, extended(143)},
        {"\x1b[1~", altHeld, extended(151)},
        {"\x1b[1~", 2 /* AltGr, the right Alt */, extended(151)},
        {"\x1b[1~", ctrlHeld | altHeld, extended(151)},
        {"\t", shiftHeld, extended(keys::shiftTab)},
        {"\t", 0, Key{keys::tab}},
        {"\t", ctrlHeld, Key{keys::tab}},  // Ctrl+I: the console sends nothing for Ctrl+Tab
        {"\x1b\t", altHeld, extended(165)},
        {"\x1b[[A", ctrlHeld, extended(keys::f1)},
        {"\x1b[11~", ctrlHeld, extended(keys::f1)},  // a longer sequence is left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " held " + std::to_string(c.held));
        KernelConsole kernel;
        EXPECT_EQ(keysOf(c.bytes, c.held, kernel), std::vector<Key>{c.pc});
    }
}

TEST(LinuxConsoleTest, PauseGivesNoKeyAndTheKeysAroundItStay)
{
    KernelConsole kernel;
    EXPECT_EQ(keysOf("a\x1b[Pb", 0, kernel), (std::vector<Key>{Key{'a'}, Key{'b'}}));
    EXPECT_EQ(keysOf("\x1b[P", 0, kernel), std::vector<Key>{});
}

TEST(LinuxConsoleTest, TypedTextIsLeftAsItIsWithoutAskingForTheModifiers)
{
    KernelConsole kernel;
    kernel.shift = ctrlHeld;
    LinuxConsole console(kernel);
    std::string bytes = "earlier\x1b[1~";
    const std::size_t from = bytes.size();
    bytes += "C:\\RUR \xc3\xa4\r";
    console.translateInput(bytes, from);
    EXPECT_EQ(bytes, "earlier\x1b[1~C:\\RUR \xc3\xa4\r");
    EXPECT_EQ(kernel.shiftReads, 0);
    // One look at the modifiers for all the keys of one read.
    bytes += "\x1b[A\x1b[B";
    console.translateInput(bytes, bytes.size() - 6);
    EXPECT_EQ(kernel.shiftReads, 1);
}

TEST(LinuxConsoleTest, TheToneIsThePcsPitchForItsTimerTicks)
{
    KernelConsole kernel;
    LinuxConsole console(kernel);
    EXPECT_TRUE(console.playTone(100, 4));
    ASSERT_EQ(kernel.tones.size(), 1u);
    EXPECT_EQ(kernel.tones[0], std::make_pair(11931, 220));  // 1193180 / 100; 4 ticks of 54.9 ms
    EXPECT_EQ(tickMilliseconds(1), 55);
    EXPECT_EQ(tickMilliseconds(18), 989);

    // Pitches the timer cannot make, and a console without a speaker, leave
    // the tone to the terminal's bell.
    EXPECT_FALSE(console.playTone(0, 4));
    EXPECT_FALSE(console.playTone(18, 4));
    kernel.speaker = false;
    EXPECT_FALSE(console.playTone(100, 4));
    EXPECT_EQ(kernel.tones.size(), 1u);
}

}  // namespace
}  // namespace rur
