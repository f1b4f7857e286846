#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/key.h"

namespace rur {

// Turns the bytes a terminal sends into PC keys. Fed one byte at a time with
// the time since the byte before it, so it needs no terminal and no clock of
// its own. Escape sequences of xterm, tmux/screen, rxvt, the Linux console and
// vt100 become extended keys; typed characters become code page 437 codes.
class KeyDecoder {
public:
    // An ESC with nothing after it for this long is the ESC key itself; an
    // unfinished sequence this old is dropped.
    static constexpr std::chrono::milliseconds escapePause{25};

    // `utf8Input`: the terminal sends UTF-8; otherwise bytes 160-255 are
    // taken as Latin-1.
    explicit KeyDecoder(bool utf8Input = true) : utf8Input_(utf8Input) {}

    // The keys this byte completes: none, one, or two when it also ends a
    // lone ESC that waited longer than the pause.
    std::vector<Key> feed(std::uint8_t byte, std::chrono::milliseconds sinceLastByte);

    // No further byte came for `idle`: a lone ESC becomes key 27 once the
    // pause is over, an unfinished sequence or character is dropped.
    std::optional<Key> timeout(std::chrono::milliseconds idle);

    // True while bytes wait for what follows them.
    bool pending() const { return state_ != State::ground; }

private:
    enum class State { ground, escape, csi, ss3, linuxFunction, utf8 };

    void start(std::uint8_t byte, std::vector<Key>& out);
    void finishSequence(std::vector<Key>& out);
    void reset();

    bool utf8Input_;
    State state_ = State::ground;
    std::string sequence_;  // the bytes after ESC
    char32_t codePoint_ = 0;
    int continuationBytes_ = 0;
};

}  // namespace rur
