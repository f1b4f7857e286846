/*
 * Feeds a program keys from a queue of steps and records what it shows. type, press and pause
 * append steps, and each pollKey uses up one, a pause step yielding no key. Time moves in
 * waitForInput, not in pollKey, so a program that polls without waiting sees the clock stand
 * still.
 */
#include "support/scripted_device.h"

#include <gtest/gtest.h>

namespace rur::testing {

namespace {
constexpr int idlePassesBeforeGivingUp = 10000;

void advanceOneSecond(LocalTime& t)
{
    // Carries upwards and drops the day: 23:59:59 becomes 00:00:00.
    if (++t.second < 60) return;
    t.second = 0;
    if (++t.minute < 60) return;
    t.minute = 0;
    if (++t.hour < 24) return;
    t.hour = 0;
}
}  // namespace

ScriptedDevice& ScriptedDevice::type(const std::string& bytes)
{
    for (const char byte : bytes) script_.push_back({Key{static_cast<std::uint8_t>(byte), false}});
    return *this;
}

ScriptedDevice& ScriptedDevice::press(Key key)
{
    script_.push_back({key});
    return *this;
}

ScriptedDevice& ScriptedDevice::pressExtended(std::uint8_t scanCode) { return press(Key{scanCode, true}); }

ScriptedDevice& ScriptedDevice::pause(int passes)
{
    for (int i = 0; i < passes; ++i) script_.push_back({std::nullopt});
    return *this;
}

void ScriptedDevice::present(const ScreenBuffer& screen)
{
    ++presents;
    lastPresented = screen;
    if (keepFrames) frames.push_back(screen);
}

std::optional<Key> ScriptedDevice::pollKey()
{
    ++polls;
    if (script_.empty()) {
        // Equality makes this happen once, at the 10000th poll of an empty script; later polls
        // find nothing again. The count is not reset when more keys are added, and pause steps do
        // not add to it.
        if (++idleAfterScript_ == idlePassesBeforeGivingUp) {
            ADD_FAILURE() << "the program kept waiting for keys after the script ended; sending ESC";
            return Key{27, false};
        }
        return std::nullopt;
    }
    const Step step = script_.front();
    script_.pop_front();
    return step.key;
}

void ScriptedDevice::waitForInput()
{
    ++waits;
    advanceOneSecond(clock);
}

}  // namespace rur::testing
