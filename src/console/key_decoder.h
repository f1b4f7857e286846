#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/terminal_keys.h"

namespace rur {

// Turns the bytes a terminal sends into PC keys. Fed one byte at a time with
// the time since the byte before it, so it needs no terminal and no clock of
// its own. Escape sequences of xterm, VT220, rxvt, the Linux console, screen
// and tmux become extended keys, with Shift, Ctrl and Alt as the PC reports
// them; a key sent after an ESC at once is that key with Alt; typed
// characters become code page 437 codes. Every key press gives a key: a
// sequence no PC key matches gives keys::unknown, never ESC or characters.
class KeyDecoder {
public:
    // An ESC with nothing after it for the pause is the ESC key itself; an
    // unfinished sequence this old is taken as it stands. This long unless
    // the decoder is given another pause.
    static constexpr std::chrono::milliseconds escapePause{25};

    // `utf8Input`: the terminal sends UTF-8; otherwise bytes 160-255 are
    // taken as Latin-1.
    explicit KeyDecoder(bool utf8Input = true, std::chrono::milliseconds pause = escapePause)
        : utf8Input_(utf8Input), pause_(pause)
    {
    }
    // `terminal`: the running terminal's own spellings, which decide before
    // the built-in table.
    KeyDecoder(bool utf8Input, TerminalKeys terminal, std::chrono::milliseconds pause = escapePause)
        : utf8Input_(utf8Input), terminal_(std::move(terminal)), pause_(pause)
    {
    }

    std::chrono::milliseconds pause() const { return pause_; }

    // The keys this byte completes: none, one, or more when it also ends
    // what waited longer than the pause.
    std::vector<Key> feed(std::uint8_t byte, std::chrono::milliseconds sinceLastByte);

    // No further byte came for `idle`: once the pause is over, a lone ESC
    // becomes key 27 and an unfinished sequence the key it stands for.
    std::vector<Key> timeout(std::chrono::milliseconds idle);

    // True while bytes wait for what follows them.
    bool pending() const { return state_ != State::ground; }
    // True while an ESC waits to learn whether a sequence or a key follows.
    bool escapePending() const { return state_ == State::escape; }

private:
    enum class State { ground, escape, csi, ss3, utf8 };

    void start(std::uint8_t byte, std::vector<Key>& out);
    void emit(Key key, std::vector<Key>& out);
    void finishSequence(std::vector<Key>& out);
    // What an unfinished sequence stands for when no more of it comes.
    void abandonSequence(std::vector<Key>& out);
    void reset();

    bool utf8Input_;
    TerminalKeys terminal_;
    std::chrono::milliseconds pause_;
    State state_ = State::ground;
    int escapes_ = 0;    // ESCs seen before the key: a second one means Alt
    bool alt_ = false;   // the key under way was sent after an ESC
    std::string sequence_;  // the bytes after ESC
    char32_t codePoint_ = 0;
    int continuationBytes_ = 0;
};

}  // namespace rur
