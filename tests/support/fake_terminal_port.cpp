/*
 * Plays a terminal whose time passes without real waiting. Bytes queued by arrive stay in time
 * order until advance brings the clock to them and moves them to input, from where readAvailable
 * hands them over. Reading and waiting both go through advance, so they see the same arrivals.
 * Once gone is set, writes, reads and waits fail.
 */
#include "support/fake_terminal_port.h"

#include <algorithm>
#include <cstdio>

namespace rur::testing {

FakeTerminalPort& FakeTerminalPort::arrive(milliseconds at, std::string bytes)
{
    arrivals_.push_back({at, std::move(bytes)});
    // advance looks at the front alone, so the queue must be sorted; a stable sort keeps pieces
    // due at the same time in the order they were added.
    std::stable_sort(arrivals_.begin(), arrivals_.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
    return *this;
}

void FakeTerminalPort::advance(std::chrono::microseconds by)
{
    clock += by;
    while (!arrivals_.empty() && arrivals_.front().at <= clock) {
        input += arrivals_.front().bytes;
        arrivals_.pop_front();
    }
}

bool FakeTerminalPort::playTone(int frequencyHz, int durationTicks)
{
    if (!speaker) return false;
    tones.emplace_back(frequencyHz, durationTicks);
    return true;
}

bool FakeTerminalPort::write(std::string_view bytes)
{
    if (gone) return false;
    // The write still takes everything and leaves room as it was: with room 3 and 5 bytes, all 5
    // reach output and one waiting write is counted.
    if (room && *room < bytes.size()) ++waitingWrites;
    output += bytes;
    return true;
}

std::optional<std::size_t> FakeTerminalPort::writeAvailable(std::string_view bytes)
{
    if (gone) return std::nullopt;
    const std::size_t taken = std::min(bytes.size(), room.value_or(bytes.size()));
    if (room) *room -= taken;
    output += bytes.substr(0, taken);
    return taken;
}

bool FakeTerminalPort::readAvailable(std::string& bytes)
{
    // A step of zero fetches bytes already due, such as those queued for time 0, without moving
    // the clock.
    advance({});
    if (gone) return false;
    bytes += input;
    input.clear();
    return true;
}

bool FakeTerminalPort::waitForInput(milliseconds timeout)
{
    waits.push_back(timeout);
    if (gone) return false;
    advance({});
    if (!input.empty()) return true;
    std::chrono::microseconds until = clock + timeout;
    // The wait ends at the nearer of timeout and next arrival: at 10 ms, with a timeout of 50 ms
    // and bytes due at 30 ms, the clock moves 20 ms. Running into the timeout returns true as
    // well; false means the terminal is gone.
    if (!arrivals_.empty()) until = std::min<std::chrono::microseconds>(until, arrivals_.front().at);
    advance(until - clock);
    return true;
}

bool FakeTerminalPort::takeRedrawRequest()
{
    const bool requested = redrawRequested;
    redrawRequested = false;
    return requested;
}

LocalTime FakeTerminalPort::localTime()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wallAtStart + clock).count();
    LocalTime time;
    // Whole days drop out: 90061 seconds give 01:01:01.
    time.hour = static_cast<int>(seconds / 3600 % 24);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
    return time;
}

FakeTerminalPort::milliseconds FakeTerminalPort::sinceSecondBegan()
{
    return std::chrono::duration_cast<milliseconds>(wallAtStart + clock) % 1000;
}

void FakeTerminalPort::close(std::string_view leave)
{
    output += leave;
    closed = true;
    // For tests of a program that ends there.
    if (announceClose) std::fputs("terminal given back\n", stderr);
}

}  // namespace rur::testing
