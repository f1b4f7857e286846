/*
 * Gathers the bytes of one key press with a state machine. feed first settles what has waited for
 * the whole pause, then hands the byte to the current state: start takes the first byte of a key,
 * the other states collect an escape sequence or a UTF-8 character. emit and finishSequence close
 * a completed key, abandonSequence an incomplete one, and each returns to ground so that nothing
 * carries over. timeout settles waiting bytes when no further byte arrives.
 */
#include "console/key_decoder.h"

#include <optional>

#include "console/key_sequences.h"
#include "console/pc_keys.h"

namespace rur {
namespace {

// Counts the introducer but not the ESC. feed stops appending at this length, so a sequence that
// reaches it may have lost bytes and is not looked up.
constexpr std::size_t longestKept = 16;  // longer sequences are no PC key
constexpr std::uint8_t altEscape = 1;

bool isParameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }


}  // namespace

void KeyDecoder::reset()
{
    state_ = State::ground;
    escapes_ = 0;
    alt_ = false;
    sequence_.clear();
    codePoint_ = 0;
    continuationBytes_ = 0;
}

void KeyDecoder::emit(Key key, std::vector<Key>& out)
{
    out.push_back(alt_ ? withAlt(key) : key);
    reset();
}

void KeyDecoder::finishSequence(std::vector<Key>& out)
{
    if (sequence_.size() >= longestKept) {
        out.push_back(Key{keys::unknown, true});
        reset();
        return;
    }
    for (const auto& [bytes, key] : terminal_.spellings) {
        if (bytes == sequence_) {
            out.push_back(alt_ ? withAlt(key) : key);
            reset();
            return;
        }
    }
    out.push_back(keyOfSequence(sequence_, alt_));
    reset();
}

// Needs a pending state. The sequence_ tests come last because sequence_ is empty in the escape
// and utf8 states.
void KeyDecoder::abandonSequence(std::vector<Key>& out)
{
    if (state_ == State::escape) {
        // Two ESCs sent together are Alt+Esc (the PC's extended 1); one ESC
        // alone is the ESC key.
        out.push_back(escapes_ > 1 ? Key{altEscape, true} : Key{keys::escape});
    } else if (state_ == State::utf8) {
        // Half a character: a key typed with Alt is still a key press.
        if (alt_) out.push_back(Key{keys::unknown, true});
    } else if (sequence_.size() == 1) {
        // ESC [ and ESC O alone are what Alt+[ and Alt+O send.
        out.push_back(withAlt(Key{static_cast<std::uint8_t>(sequence_.front())}));
    } else {
        out.push_back(Key{keys::unknown, true});
    }
    reset();
}

// Expects the ground state, but alt_ may already be set by feed, and then even a byte that makes
// no character must give a key.
void KeyDecoder::start(std::uint8_t byte, std::vector<Key>& out)
{
    if (byte == 27) {
        state_ = State::escape;
        escapes_ = 1;
    } else if (byte == keys::lineFeed && terminal_.keypadEnterSendsLineFeed) {
        // Tested before the general branch below 128, which would pass the line feed on as
        // Ctrl+Enter.
        emit(Key{keys::enter}, out);
    } else if (byte == 127 || byte == 8) {
        emit(Key{keys::backspace}, out);
    } else if (byte == 0) {
        emit(Key{keys::nul, true}, out);
    } else if (byte < 128) {
        emit(Key{byte}, out);
    } else if (!utf8Input_) {
        const auto key = byte >= 160 ? pc::typedCharacter(byte) : std::nullopt;
        if (key || alt_) emit(key.value_or(Key{keys::unknown, true}), out);
        reset();
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        state_ = State::utf8;
        continuationBytes_ = byte <= 0xDF ? 1 : byte <= 0xEF ? 2 : 3;
        // Keeps the lead byte's payload bits. For C3 A9 this is 3, and the second byte makes it 3
        // * 64 + 0x29 = 0xE9.
        codePoint_ = byte & (byte <= 0xDF ? 0x1Fu : byte <= 0xEF ? 0x0Fu : 0x07u);
    } else {
        // Not the start of a character.
        if (alt_) out.push_back(Key{keys::unknown, true});
        reset();
    }
}

std::vector<Key> KeyDecoder::feed(std::uint8_t byte, std::chrono::milliseconds sinceLastByte)
{
    std::vector<Key> out;
    // Done before the byte is looked at: a '[' that comes late after ESC gives the ESC key and
    // then a plain '['.
    if (pending() && sinceLastByte >= pause_) abandonSequence(out);

    switch (state_) {
    case State::ground:
        start(byte, out);
        break;
    case State::escape:
        if (byte == '[') {
            state_ = State::csi;
            alt_ = escapes_ > 1;
            sequence_ += '[';
        } else if (byte == 'O') {
            state_ = State::ss3;
            alt_ = escapes_ > 1;
            sequence_ += 'O';
        } else if (byte == 27) {
            // ESC ESC may be Alt with a sequence (rxvt's Alt+Up), or two ESCs.
            if (escapes_ > 1) out.push_back(Key{keys::escape});
            // The count stays at two: of three ESCs the first has gone out as a key and the last
            // two still wait.
            escapes_ = 2;
        } else {
            if (escapes_ > 1) out.push_back(Key{keys::escape});
            // The key sent after an ESC at once: that key with Alt.
            reset();
            // Set after reset, which clears it, and before start, whose emit applies it. ESC ESC a
            // thus gives ESC, then Alt+a.
            alt_ = true;
            start(byte, out);
        }
        break;
    case State::csi:
    case State::ss3:
        // '[' is also in the final byte range, so without this test the second '[' would end the
        // sequence before its letter.
        if (state_ == State::csi && sequence_ == "[" && byte == '[') {
            sequence_ += '[';  // the Linux console's F1-F5
        } else if (isParameter(byte) || (state_ == State::csi && isIntermediate(byte) && byte != '$')) {
            if (sequence_.size() < longestKept) sequence_ += static_cast<char>(byte);
        } else if (isFinal(byte) || (state_ == State::csi && byte == '$')) {
            // rxvt ends shifted keys with '$'.
            if (sequence_.size() < longestKept) sequence_ += static_cast<char>(byte);
            finishSequence(out);
        } else {
            // This byte cannot belong to the sequence, so it begins a new key: ESC [ ESC gives
            // Alt+[ and leaves the new ESC waiting.
            abandonSequence(out);
            start(byte, out);
        }
        break;
    case State::utf8:
        if ((byte & 0xC0u) != 0x80u) {
            abandonSequence(out);
            start(byte, out);
            break;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
        if (--continuationBytes_ == 0) {
            const auto key = pc::typedCharacter(codePoint_);
            // A character without a PC key is dropped unless Alt came with it.
            if (key || alt_) {
                emit(key.value_or(Key{keys::unknown, true}), out);
            } else {
                reset();
            }
        }
        break;
    }
    return out;
}

std::vector<Key> KeyDecoder::timeout(std::chrono::milliseconds idle)
{
    std::vector<Key> out;
    if (pending() && idle >= pause_) abandonSequence(out);
    return out;
}

}  // namespace rur
