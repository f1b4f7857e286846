#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/console_device.h"

namespace rur::fuzzing {

// Keys from fuzzer bytes, two bytes a key (extended flag, code); ESC once
// the bytes are used up so that every wait ends.
class FuzzDevice : public ConsoleDevice {
public:
    FuzzDevice(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    void present(const ScreenBuffer&) override {}
    std::optional<Key> pollKey() override;
    void waitForInput() override {}
    std::uint8_t lockKeyState() override { return 0x70; }
    bool isMonochrome() override { return false; }
    LocalTime localTime() override { return {}; }
    void playTone(int, int) override {}

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

}  // namespace rur::fuzzing
