#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal_port.h"

namespace rur::testing {

// A byte terminal driven by the test, on a clock of its own that moves only
// when the device waits or the test says so. Input can be there at once or
// arrive at a given time, and a wait ends when it arrives.
class FakeTerminalPort : public TerminalPort {
public:
    using milliseconds = std::chrono::milliseconds;

    // Bytes that arrive when the clock reaches `at`.
    FakeTerminalPort& arrive(milliseconds at, std::string bytes);
    // Moves the clock on; input due by then is there to be read.
    void advance(std::chrono::microseconds by);

    std::chrono::microseconds clock{0};  // since the port was made
    milliseconds wallAtStart{0};         // into the second of the time of day
    TerminalSize terminalSize{25, 80};
    bool redrawRequested = false;
    std::optional<std::uint8_t> locks;
    bool gone = false;

    std::string output;  // every byte written, the leave bytes on closing too
    std::string input;   // there to be read
    std::vector<milliseconds> waits;  // the timeout of every wait
    std::string leaveBytes;
    std::string resumeBytes;
    bool closed = false;
    bool announceClose = false;  // closing says so on stderr
    bool speaker = false;        // the port sounds tones itself
    std::vector<std::pair<int, int>> tones;  // frequency, ticks

    // How many more bytes the terminal takes without waiting; none limit
    // when empty. A waiting write takes them all.
    std::optional<std::size_t> room;
    int waitingWrites = 0;  // writes that waited for the terminal

    bool write(std::string_view bytes) override;
    std::optional<std::size_t> writeAvailable(std::string_view bytes) override;
    bool readAvailable(std::string& bytes) override;
    bool waitForInput(milliseconds timeout) override;
    TerminalSize size() override { return terminalSize; }
    bool takeRedrawRequest() override;
    std::optional<std::uint8_t> lockKeys() override { return locks; }
    Clock::time_point now() override { return Clock::time_point{} + clock; }
    LocalTime localTime() override;
    milliseconds sinceSecondBegan() override;
    bool playTone(int frequencyHz, int durationTicks) override;
    void setLeaveBytes(std::string_view bytes) override { leaveBytes = bytes; }
    void setResumeBytes(std::string_view bytes) override { resumeBytes = bytes; }
    void close(std::string_view leaveBytes) override;

private:
    struct Arrival {
        milliseconds at;
        std::string bytes;
    };
    std::deque<Arrival> arrivals_;
};

}  // namespace rur::testing
