#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rur {
namespace {

using namespace std::chrono_literals;

// Bytes that arrive together after a pause.
struct Burst {
    int pauseMs;
    std::string bytes;
};

struct Case {
    const char* what;
    std::vector<Burst> input;
    std::vector<Key> keys;
};

Key ext(std::uint8_t scanCode) { return Key{scanCode, true}; }
Key ch(std::uint8_t code) { return Key{code, false}; }

// Feeds the bursts, then lets the terminal stay quiet for a while.
std::vector<Key> decode(KeyDecoder& decoder, const std::vector<Burst>& input)
{
    std::vector<Key> keys;
    for (const Burst& burst : input) {
        auto since = std::chrono::milliseconds(burst.pauseMs);
        for (const char byte : burst.bytes) {
            for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), since)) keys.push_back(key);
            since = 0ms;
        }
    }
    if (const auto key = decoder.timeout(200ms)) keys.push_back(*key);
    return keys;
}

const std::vector<Case> cases = {
    {"plain letters", {{0, "aZ9 ~"}}, {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
    {"enter as CR or LF", {{0, "\r"}, {50, "\n"}}, {ch(13), ch(13)}},
    {"backspace as DEL or BS", {{0, "\x7f\x08"}}, {ch(8), ch(8)}},
    {"tab", {{0, "\t"}}, {ch(9)}},
    {"control letters pass", {{0, "\x01\x1a"}}, {ch(1), ch(26)}},
    {"NUL is dropped", {{0, std::string(1, '\0') + "x"}}, {ch('x')}},
    {"umlauts and sharp s from UTF-8", {{0, "\xc3\xa4\xc3\x84\xc3\x9f\xc3\xb6\xc3\xbc\xc3\x9c"}},
     {ch(132), ch(142), ch(225), ch(148), ch(129), ch(154)}},
    {"section sign and e acute", {{0, "\xc2\xa7\xc3\xa9"}}, {ch(21), ch(130)}},
    {"box drawing typed", {{0, "\xe2\x95\x94"}}, {ch(201)}},
    // ← ♪ ◘ ○ are the pictures of ESC, CR, BS and Tab: typed, they are no keys.
    {"glyphs of control codes are no keys", {{0, "\xe2\x86\x90\xe2\x99\xaa\xe2\x97\x98\xe2\x97\x8b" "a"}}, {ch('a')}},
    {"character without a code is ignored", {{0, "\xe2\x82\xac" "a\xf0\x9f\x98\x80"}}, {ch('a')}},
    {"broken UTF-8 is dropped", {{0, "\xc3" "a\x80\xff" "b"}}, {ch('a'), ch('b')}},
    {"UTF-8 character split across reads", {{0, "\xc3"}, {3, "\xa4"}}, {ch(132)}},
    {"lone ESC after the pause", {{0, "\x1b"}}, {ch(27)}},
    {"ESC then a slow letter", {{0, "\x1b"}, {40, "["}}, {ch(27), ch('[')}},
    {"ESC then a fast letter", {{0, "\x1b" "x"}}, {ch(27), ch('x')}},
    {"two ESC keys", {{0, "\x1b"}, {30, "\x1b"}}, {ch(27), ch(27)}},
    {"ESC ESC in one burst", {{0, "\x1b\x1b"}}, {ch(27), ch(27)}},
    {"ESC before an arrow", {{0, "\x1b"}, {30, "\x1b[D"}}, {ch(27), ext(75)}},
    {"arrows, normal mode", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, {ext(72), ext(80), ext(77), ext(75)}},
    {"arrows, application mode", {{0, "\x1bOA\x1bOB\x1bOC\x1bOD"}}, {ext(72), ext(80), ext(77), ext(75)}},
    {"home spellings", {{0, "\x1b[H\x1b[1~\x1b[7~\x1bOH"}}, {ext(71), ext(71), ext(71), ext(71)}},
    {"end spellings", {{0, "\x1b[F\x1b[4~\x1b[8~\x1bOF"}}, {ext(79), ext(79), ext(79), ext(79)}},
    {"insert delete page keys", {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, {ext(82), ext(83), ext(73), ext(81)}},
    {"ctrl home spellings", {{0, "\x1b[1;5H\x1b[7^\x1bO5H"}}, {ext(119), ext(119), ext(119)}},
    {"F1 spellings", {{0, "\x1bOP\x1b[11~\x1b[[A"}}, {ext(59), ext(59), ext(59)}},
    {"F2-F5 xterm", {{0, "\x1bOQ\x1bOR\x1bOS\x1b[15~"}}, {ext(60), ext(61), ext(62), ext(63)}},
    {"F2-F5 vt220 and rxvt", {{0, "\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}}, {ext(60), ext(61), ext(62), ext(63)}},
    {"F2-F5 Linux console", {{0, "\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}}, {ext(60), ext(61), ext(62), ext(63)}},
    {"F6-F10", {{0, "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}}, {ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"sequence split across reads", {{0, "\x1b["}, {10, "1;5"}, {10, "H"}}, {ext(119)}},
    {"unknown CSI swallowed whole", {{0, "\x1b[1;2Qa\x1b[24~b\x1b[?1;2c"}}, {ch('a'), ch('b')}},
    {"unknown SS3 swallowed whole", {{0, "\x1bOxq\x1bO5Pr"}}, {ch('q'), ch('r')}},
    {"rxvt shifted key swallowed", {{0, "\x1b[7$z"}}, {ch('z')}},
    {"overlong sequence swallowed", {{0, "\x1b[" + std::string(40, '1') + "~k"}}, {ch('k')}},
    {"unfinished sequence dropped after the pause", {{0, "\x1b[1;"}, {60, "D"}}, {ch('D')}},
    {"control byte breaks a sequence", {{0, "\x1b[1\r"}}, {ch(13)}},
    {"keys around a sequence", {{0, "a\x1b[Db"}}, {ch('a'), ext(75), ch('b')}},
};

TEST(KeyDecoder, TurnsTerminalBytesIntoPcKeys)
{
    for (const Case& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(decode(decoder, c.input), c.keys) << c.what;
        EXPECT_FALSE(decoder.pending()) << c.what;
    }
}

TEST(KeyDecoder, LoneEscapeWaitsForThePause)
{
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(27, 0ms).empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decoder.timeout(10ms), std::nullopt);
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decoder.timeout(KeyDecoder::escapePause), ch(27));
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, EightBitInputIsLatin1)
{
    KeyDecoder decoder(false);
    EXPECT_EQ(decode(decoder, {{0, "\xe4\xdf\xa7\x85" "a"}}), (std::vector<Key>{ch(132), ch(225), ch(21), ch('a')}));
}

}  // namespace
}  // namespace rur
