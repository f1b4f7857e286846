#include "console/terminal_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_terminal_port.h"

namespace rur {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

class TerminalDeviceTest : public ::testing::Test {
protected:
    testing::FakeTerminalPort* port = nullptr;
    std::unique_ptr<TerminalDevice> device;

    void open(std::optional<std::uint8_t> locks = std::nullopt, milliseconds wallAtStart = 0ms)
    {
        auto fake = std::make_unique<testing::FakeTerminalPort>();
        fake->locks = locks;
        fake->wallAtStart = wallAtStart;
        port = fake.get();
        device = std::make_unique<TerminalDevice>(std::move(fake), true, 256);
        port->output.clear();  // the keyboard's set-up, which a test of its own checks
    }

    void SetUp() override { open(); }

    ScreenBuffer screenWith(char character)
    {
        ScreenBuffer screen;
        screen.at(5, 10).character = static_cast<std::uint8_t>(character);
        return screen;
    }
};

TEST_F(TerminalDeviceTest, AKeyWaitSleepsUntilTheNextSecondTheEscPauseOrTheLockPoll)
{
    struct Case {
        const char* what;
        milliseconds wallAtStart;
        std::optional<std::uint8_t> locks;
        std::string unfinished;  // input read by a poll 10 ms before the wait
        milliseconds timeout;
    };
    const Case cases[] = {
        {"a quarter into the second", 250ms, std::nullopt, "", 741ms},
        {"at the end of the second", 995ms, std::nullopt, "", 996ms},
        {"lock keys readable", 250ms, std::uint8_t{0}, "", 100ms},
        {"half a sequence waits for the ESC pause", 250ms, std::nullopt, "\x1b[1;", 16ms},
        {"half a character as well", 250ms, std::nullopt, "\xc3", 16ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.locks, c.wallAtStart);
        port->input = c.unfinished;
        EXPECT_EQ(device->pollKey(), std::nullopt);
        port->advance(10ms);
        device->waitForInput();
        ASSERT_EQ(port->waits.size(), 1u);
        EXPECT_EQ(port->waits.back(), c.timeout);
    }
}

TEST_F(TerminalDeviceTest, TheToneSoundsOnTheTerminalsSpeakerWhereItHasOneElseTheBellRings)
{
    device->playTone(100, 4);
    EXPECT_EQ(port->output, "\a");
    EXPECT_TRUE(port->tones.empty());

    open();
    port->speaker = true;
    device->playTone(100, 4);
    EXPECT_EQ(port->output, "");
    EXPECT_EQ(port->tones, (std::vector<std::pair<int, int>>{{100, 4}}));
}

TEST_F(TerminalDeviceTest, TheWaitEndsWithTheSecondAndTheClockShowsIt)
{
    open(std::nullopt, 12h + 30min + 250ms);
    EXPECT_EQ(device->localTime().second, 0);
    device->waitForInput();
    EXPECT_EQ(device->localTime().second, 1);
    EXPECT_EQ(port->clock, 751ms);
}

// While a class's files are written the screen is drawn too, and nothing may
// wait for a terminal that has stopped reading then.
TEST_F(TerminalDeviceTest, AFrameTheTerminalDoesNotTakeIsKeptBackWithoutWaiting)
{
    port->room = 0;
    device->present(screenWith('A'));
    device->present(screenWith('B'));
    device->playTone(440, 2);
    EXPECT_EQ(port->output, "");
    EXPECT_EQ(port->waitingWrites, 0);
    // It takes some of the first frame: the frame goes on where it was cut.
    port->room = 20;
    device->present(screenWith('B'));
    const std::string cut = port->output;
    EXPECT_EQ(cut.size(), 20u);
    port->room.reset();
    device->present(screenWith('C'));
    EXPECT_EQ(port->waitingWrites, 0);
    EXPECT_EQ(port->output.substr(0, 20), cut);
    // Frame A whole, then only what changed since: C over the A, no B.
    EXPECT_NE(port->output.find('A'), std::string::npos);
    EXPECT_GT(port->output.rfind('C'), port->output.find('A'));
    EXPECT_EQ(port->output.find('B'), std::string::npos);
    EXPECT_NE(port->output.find('\a'), std::string::npos);
}

TEST_F(TerminalDeviceTest, AKeyWaitFirstBringsTheTerminalUpToDate)
{
    port->room = 0;
    device->present(screenWith('A'));
    device->present(screenWith('B'));
    EXPECT_EQ(port->output, "");
    device->waitForInput();
    EXPECT_NE(port->output.find('A'), std::string::npos);
    EXPECT_GT(port->output.rfind('B'), port->output.find('A'));
    EXPECT_EQ(port->waitingWrites, 1);
}

TEST_F(TerminalDeviceTest, ALoneEscIsTheEscKeyByTheSamePoll)
{
    port->input = "\x1b";
    EXPECT_EQ(device->pollKey(), (Key{keys::escape, false}));
    ASSERT_EQ(port->waits.size(), 1u);
    EXPECT_LE(port->waits.front(), KeyDecoder::escapePause + 1ms);
    EXPECT_EQ(device->pollKey(), std::nullopt);
}

TEST_F(TerminalDeviceTest, KeysTypedWhileTheTerminalIsTooSmallAreDropped)
{
    port->terminalSize = {20, 60};
    port->redrawRequested = true;
    device->present(screenWith('x'));
    port->input = "ab\x1b[A\x1b";
    EXPECT_EQ(device->pollKey(), std::nullopt);
    EXPECT_EQ(device->pollKey(), std::nullopt);
    // Large enough again: what is typed now counts.
    port->terminalSize = {25, 80};
    port->redrawRequested = true;
    device->present(screenWith('x'));
    port->input = "c";
    EXPECT_EQ(device->pollKey(), (Key{'c', false}));
}

TEST_F(TerminalDeviceTest, ALongerEscPauseWaitsLongerForTheRestOfASequence)
{
    auto fake = std::make_unique<testing::FakeTerminalPort>();
    port = fake.get();
    device = std::make_unique<TerminalDevice>(std::move(fake), true, 256, TerminalKeys{}, 300ms);
    // The rest of a cursor key 200 ms behind its ESC, as on a slow link.
    port->input = "\x1b";
    port->arrive(200ms, "[A");
    EXPECT_EQ(device->pollKey(), (Key{keys::up, true}));
    EXPECT_EQ(device->pollKey(), std::nullopt);
    // A lone ESC is the ESC key once the pause is over.
    port->input = "\x1b";
    EXPECT_EQ(device->pollKey(), (Key{keys::escape, false}));
    EXPECT_EQ(port->waits.back(), 301ms);
}

TEST_F(TerminalDeviceTest, TheRestOfASequenceArrivingDuringTheEscWaitMakesOneKey)
{
    port->input = "\x1b";
    port->arrive(5ms, "[24~");
    EXPECT_EQ(device->pollKey(), (Key{keys::f12, true}));
    EXPECT_EQ(device->pollKey(), std::nullopt);
    EXPECT_EQ(port->waits.size(), 1u);
}

TEST_F(TerminalDeviceTest, OtherKeysAreNeverWaitedFor)
{
    port->input = "a\x1b[A";
    EXPECT_EQ(device->pollKey(), (Key{'a', false}));
    EXPECT_EQ(device->pollKey(), (Key{keys::up, true}));
    EXPECT_EQ(device->pollKey(), std::nullopt);
    EXPECT_TRUE(port->waits.empty());
    EXPECT_EQ(port->clock, 0ms);
}

TEST_F(TerminalDeviceTest, ARedrawRequestDrawsTheWholeScreenAgainAtItsNewSize)
{
    const ScreenBuffer screen = screenWith('x');
    device->present(screen);
    EXPECT_NE(port->output.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(port->leaveBytes, "\x1b[>4m\x1b[?1036l\x1b[0m\x1b[1;1H\x1b[?25h");
    port->output.clear();
    device->present(screen);
    EXPECT_EQ(port->output, "");

    // A continue after a stop: the same size, drawn in full.
    port->redrawRequested = true;
    device->present(screen);
    EXPECT_NE(port->output.find("\x1b[2J"), std::string::npos);
    EXPECT_GE(port->output.size(), 2000u);  // every cell again
    EXPECT_NE(port->output.find('x'), std::string::npos);

    // A resize to fewer rows than the screen needs.
    port->output.clear();
    port->terminalSize = {20, 80};
    port->redrawRequested = true;
    device->present(screen);
    EXPECT_NE(port->output.find("Fenster zu klein"), std::string::npos);
}

TEST_F(TerminalDeviceTest, WhileTheProgramWorksAFrameGoesOutAtMostEveryThirtiethOfASecond)
{
    device->present(screenWith('a'));
    port->output.clear();

    port->advance(10ms);
    device->update(screenWith('b'));
    EXPECT_EQ(port->output, "");  // too soon after the last frame

    port->advance(device::frameInterval - 10ms);
    device->update(screenWith('c'));
    EXPECT_EQ(port->output, "\x1b[5;10Hc");

    port->output.clear();
    port->advance(1ms);
    device->update(screenWith('d'));
    EXPECT_EQ(port->output, "");
    // A key poll shows the screen whatever the time.
    device->present(screenWith('d'));
    EXPECT_EQ(port->output, "\x1b[5;10Hd");
}

TEST_F(TerminalDeviceTest, WhenTheTerminalGoesAwayTheProgramEndsWithTheTerminalGivenBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void(TerminalDevice&)> operations[] = {
        [](TerminalDevice& d) { d.pollKey(); },
        [](TerminalDevice& d) { d.waitForInput(); },
    };
    for (const auto& operation : operations) {
        open();
        port->gone = true;
        port->announceClose = true;
        EXPECT_EXIT(operation(*device), ::testing::ExitedWithCode(EXIT_FAILURE), "terminal given back");
    }
}

// Showing the screen happens also while a class's files are written; ending
// there would leave the class half-written. The end waits for the next key
// poll, which comes between classes.
TEST_F(TerminalDeviceTest, ATerminalGoneWhileTheScreenIsShownEndsTheProgramAtTheNextPoll)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    open();
    port->gone = true;
    port->announceClose = true;
    EXPECT_EXIT(
        {
            device->present(screenWith('x'));
            device->update(screenWith('y'));
            std::fputs("screen shown\n", stderr);
            device->pollKey();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "screen shown(.|\n)*terminal given back");
}

TEST(TerminalDeviceKeyboard, SetsTheKeyboardUpAtOnceAndGivesItBackOnEveryWayOut)
{
    // Alt as ESC prefix (1036), modified Enter/Tab reported (modifyOtherKeys),
    // the keypad as terminfo lists it; given back in the reverse order.
    TerminalKeys keys;
    keys.keypadOn = "\x1b[?1h\x1b=";
    keys.keypadOff = "\x1b[?1l\x1b>";
    auto fake = std::make_unique<testing::FakeTerminalPort>();
    testing::FakeTerminalPort* port = fake.get();
    auto device = std::make_unique<TerminalDevice>(std::move(fake), true, 256, keys);
    const std::string setUp = "\x1b[?1036h\x1b[>4;1m\x1b[?1h\x1b=";
    const std::string giveBack = "\x1b[?1l\x1b>\x1b[>4m\x1b[?1036l";
    EXPECT_EQ(port->output, setUp);
    // A stop and continue sets it up again; a signal that ends the program
    // gives it back, before the first screen and after it.
    EXPECT_EQ(port->resumeBytes, setUp);
    EXPECT_EQ(port->leaveBytes.substr(0, giveBack.size()), giveBack);
    device->present(ScreenBuffer{});
    EXPECT_EQ(port->leaveBytes.substr(0, giveBack.size()), giveBack);
    port->output.clear();
    device->restore();
    EXPECT_EQ(port->output.substr(0, giveBack.size()), giveBack);
}

TEST(TerminalDeviceKeyboard, DecodesWithTheTerminalsOwnSpellings)
{
    const TerminalKeys keys = terminalKeysFrom("st-256color", {{"kdch1", "\x1b[3~"}, {"kf1", "\x1bOP"}});
    auto fake = std::make_unique<testing::FakeTerminalPort>();
    testing::FakeTerminalPort* port = fake.get();
    TerminalDevice device(std::move(fake), true, 256, keys);
    port->input = "\x1b[P\x1bOP";
    EXPECT_EQ(device.pollKey(), (Key{keys::unknown, true}));
    EXPECT_EQ(device.pollKey(), (Key{keys::f1, true}));
}

}  // namespace
}  // namespace rur
