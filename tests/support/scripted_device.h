#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console_device.h"

namespace rur::testing {

struct Tone {
    int frequencyHz;
    int durationTicks;
    friend bool operator==(const Tone&, const Tone&) = default;
};

// A console device driven by the test: keys come from a script, the clock,
// the date, the lock flags and the adapter type are set by the test, tones
// are recorded. Each idle wait advances the clock by one second. A program
// still waiting long after the script has run dry fails the test and gets
// ESC, so a wrong loop ends instead of hanging the suite.
class ScriptedDevice : public ConsoleDevice {
public:
    // Appends keys: plain text (code page 437 bytes) or single keys.
    ScriptedDevice& type(const std::string& bytes);
    ScriptedDevice& press(Key key);
    ScriptedDevice& pressExtended(std::uint8_t scanCode);
    // The next key arrives only after `passes` polls found nothing.
    ScriptedDevice& pause(int passes);

    LocalTime clock;
    std::uint8_t locks = 0;
    bool monochrome = false;
    std::vector<Tone> tones;
    int presents = 0;
    int updates = 0;  // screens offered while the program works
    ScreenBuffer lastUpdated;
    int polls = 0;
    int waits = 0;
    ScreenBuffer lastPresented;
    // Every frame shown, in order, when the test asks for them.
    bool keepFrames = false;
    std::vector<ScreenBuffer> frames;

    std::size_t keysLeft() const { return script_.size(); }

    void present(const ScreenBuffer& screen) override;
    void update(const ScreenBuffer& screen) override
    {
        ++updates;
        lastUpdated = screen;
    }
    std::optional<Key> pollKey() override;
    void waitForInput() override;
    std::uint8_t lockKeyState() override { return locks; }
    bool isMonochrome() override { return monochrome; }
    LocalTime localTime() override { return clock; }
    void playTone(int frequencyHz, int durationTicks) override { tones.push_back({frequencyHz, durationTicks}); }

private:
    struct Step {
        std::optional<Key> key;  // empty: one poll that finds nothing
    };
    std::deque<Step> script_;
    int idleAfterScript_ = 0;
};

}  // namespace rur::testing
