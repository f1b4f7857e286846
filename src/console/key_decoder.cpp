#include "console/key_decoder.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/cp437.h"

namespace rur {
namespace {

struct Spelling {
    std::string_view afterEscape;
    std::uint8_t scanCode;
};

// Every spelling of an extended key that the common terminals send, written
// without the leading ESC. Sequences not listed here are swallowed.
constexpr std::array spellings = {
    // Cursor keys: normal and application cursor mode.
    Spelling{"[A", keys::up}, Spelling{"OA", keys::up},
    Spelling{"[B", keys::down}, Spelling{"OB", keys::down},
    Spelling{"[C", keys::right}, Spelling{"OC", keys::right},
    Spelling{"[D", keys::left}, Spelling{"OD", keys::left},
    // Home and End: xterm, tmux/screen and the Linux console, rxvt.
    Spelling{"[H", keys::home}, Spelling{"OH", keys::home}, Spelling{"[1~", keys::home}, Spelling{"[7~", keys::home},
    Spelling{"[F", keys::end}, Spelling{"OF", keys::end}, Spelling{"[4~", keys::end}, Spelling{"[8~", keys::end},
    Spelling{"[2~", keys::insert}, Spelling{"[3~", keys::del},
    Spelling{"[5~", keys::pageUp}, Spelling{"[6~", keys::pageDown},
    // Ctrl+Home: xterm and tmux, rxvt, old xterm.
    Spelling{"[1;5H", keys::ctrlHome}, Spelling{"[7^", keys::ctrlHome}, Spelling{"O5H", keys::ctrlHome},
    Spelling{"[1;5~", keys::ctrlHome},
    // F1-F4: vt100/xterm, rxvt and vt220, Linux console.
    Spelling{"OP", 59}, Spelling{"[11~", 59}, Spelling{"[[A", 59},
    Spelling{"OQ", 60}, Spelling{"[12~", 60}, Spelling{"[[B", 60},
    Spelling{"OR", 61}, Spelling{"[13~", 61}, Spelling{"[[C", 61},
    Spelling{"OS", 62}, Spelling{"[14~", 62}, Spelling{"[[D", 62},
    Spelling{"[15~", 63}, Spelling{"[[E", 63},
    Spelling{"[17~", 64}, Spelling{"[18~", 65}, Spelling{"[19~", 66}, Spelling{"[20~", 67}, Spelling{"[21~", 68},
};

constexpr std::size_t longestKept = 16;  // longer sequences are swallowed unread

bool isParameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// A typed character as the key of its code page 437 code. The glyphs that
// stand for control codes (← for ESC, ♪ for CR...) are only pictures: typing
// them must not act as those keys. The section sign is a real character.
std::optional<Key> typedCharacter(char32_t codePoint)
{
    const auto code = cp437::fromUnicode(codePoint);
    if (!code || (*code < 32 && *code != 21)) return std::nullopt;
    return Key{*code};
}

}  // namespace

void KeyDecoder::reset()
{
    state_ = State::ground;
    sequence_.clear();
    codePoint_ = 0;
    continuationBytes_ = 0;
}

void KeyDecoder::finishSequence(std::vector<Key>& out)
{
    for (const Spelling& spelling : spellings) {
        if (spelling.afterEscape == sequence_) {
            out.push_back(Key{spelling.scanCode, true});
            break;
        }
    }
    reset();
}

void KeyDecoder::start(std::uint8_t byte, std::vector<Key>& out)
{
    reset();
    if (byte == 27) {
        state_ = State::escape;
    } else if (byte == '\r' || byte == '\n') {
        out.push_back(Key{keys::enter});
    } else if (byte == 127 || byte == 8) {
        out.push_back(Key{keys::backspace});
    } else if (byte == 0) {
        // Ctrl+Space: a zero would read as the start of an extended key.
    } else if (byte < 128) {
        out.push_back(Key{byte});
    } else if (!utf8Input_) {
        if (byte >= 160) {
            if (const auto key = typedCharacter(byte)) out.push_back(*key);
        }
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        state_ = State::utf8;
        codePoint_ = byte & 0x1Fu;
        continuationBytes_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        state_ = State::utf8;
        codePoint_ = byte & 0x0Fu;
        continuationBytes_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        state_ = State::utf8;
        codePoint_ = byte & 0x07u;
        continuationBytes_ = 3;
    }
    // Any other byte is not the start of a character; it is ignored.
}

std::vector<Key> KeyDecoder::feed(std::uint8_t byte, std::chrono::milliseconds sinceLastByte)
{
    std::vector<Key> out;
    if (pending() && sinceLastByte >= escapePause) {
        if (const auto key = timeout(sinceLastByte)) out.push_back(*key);
    }

    auto keep = [this](std::uint8_t b) {
        if (sequence_.size() < longestKept) sequence_ += static_cast<char>(b);
    };

    switch (state_) {
    case State::ground:
        start(byte, out);
        break;
    case State::escape:
        if (byte == '[') {
            state_ = State::csi;
            keep(byte);
        } else if (byte == 'O') {
            state_ = State::ss3;
            keep(byte);
        } else {
            // ESC typed before another key.
            out.push_back(Key{keys::escape});
            start(byte, out);
        }
        break;
    case State::csi:
        if (sequence_ == "[" && byte == '[') {
            state_ = State::linuxFunction;
            keep(byte);
        } else if (isParameter(byte) || (isIntermediate(byte) && byte != '$')) {
            keep(byte);
        } else if (isFinal(byte) || byte == '$') {
            // rxvt ends shifted keys with '$'.
            keep(byte);
            finishSequence(out);
        } else {
            start(byte, out);
        }
        break;
    case State::ss3:
        if (isParameter(byte)) {
            keep(byte);
        } else if (isFinal(byte)) {
            keep(byte);
            finishSequence(out);
        } else {
            start(byte, out);
        }
        break;
    case State::linuxFunction:
        if (isFinal(byte)) {
            keep(byte);
            finishSequence(out);
        } else {
            start(byte, out);
        }
        break;
    case State::utf8:
        if ((byte & 0xC0u) != 0x80u) {
            start(byte, out);
            break;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
        if (--continuationBytes_ == 0) {
            const auto key = typedCharacter(codePoint_);
            reset();
            if (key) out.push_back(*key);
        }
        break;
    }
    return out;
}

std::optional<Key> KeyDecoder::timeout(std::chrono::milliseconds idle)
{
    if (!pending() || idle < escapePause) return std::nullopt;
    const bool loneEscape = state_ == State::escape;
    reset();
    if (loneEscape) return Key{keys::escape};
    return std::nullopt;
}

}  // namespace rur
