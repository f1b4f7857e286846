// Arbitrary terminal bytes at arbitrary times into the key decoder. Input
// bytes go in pairs (pause, byte); a pause of 255 asks for a timeout instead.
// Checks: a timeout after the ESC pause never leaves the decoder inside a
// sequence; no key is a bare code 0 (it would read as the start of an
// extended key); and a whole CSI sequence sent in one burst is exactly one
// key: an extended key, or, where the sequence is a report of a modified
// key (CSI code u, CSI 27;modifiers;code ~), the key it reports, which may
// be a typed character.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

using std::chrono::milliseconds;

void check(const std::vector<rur::Key>& keys)
{
    for (const rur::Key& key : keys) {
        if (!key.extended && key.code == 0) std::abort();
    }
}

// The number before the first ';' of a CSI sequence (leading zeros count
// for nothing, as in the decoder).
long firstParameter(const std::string& sequence)
{
    long value = 0;
    for (std::size_t i = 2; i + 1 < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9'; ++i) {
        value = std::min(value * 10 + (sequence[i] - '0'), 1000000L);
    }
    return value;
}

// ESC [ then parameter bytes, then a final byte, all from the input.
void checkWholeSequence(const std::uint8_t* data, std::size_t size, bool utf8)
{
    if (size < 2) return;
    std::string sequence = "\x1b[";
    for (std::size_t i = 0; i + 1 < size && i < 12; ++i) sequence += static_cast<char>(0x30 + data[i] % 0x10);
    sequence += static_cast<char>(0x40 + data[size - 1] % 0x3F);
    if (sequence[2] == '[') sequence.erase(2, 1);  // ESC [ [ is the Linux console's; keep it plain CSI

    rur::KeyDecoder decoder(utf8);
    std::vector<rur::Key> keys;
    auto since = milliseconds{1000};
    for (const char byte : sequence) {
        for (const rur::Key& key : decoder.feed(static_cast<std::uint8_t>(byte), since)) keys.push_back(key);
        since = milliseconds{0};
    }
    for (const rur::Key& key : decoder.timeout(milliseconds{1000})) keys.push_back(key);
    const bool report = sequence.back() == 'u' || (sequence.back() == '~' && firstParameter(sequence) == 27);
    if (keys.size() != 1 || decoder.pending()) std::abort();
    if (!keys.front().extended && !report) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool utf8 = size == 0 || (data[0] & 1) == 0;
    rur::KeyDecoder decoder(utf8);
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const std::uint8_t pause = data[i];
        if (pause == 255) {
            const auto idle = milliseconds{data[i + 1] % 64};
            check(decoder.timeout(idle));
            if (idle >= rur::KeyDecoder::escapePause && decoder.pending()) std::abort();
            continue;
        }
        check(decoder.feed(data[i + 1], milliseconds{pause % 64}));
    }
    check(decoder.timeout(rur::KeyDecoder::escapePause));
    if (decoder.pending()) std::abort();

    checkWholeSequence(data, size, utf8);
    return 0;
}
