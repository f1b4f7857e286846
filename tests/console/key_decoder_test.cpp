/*
 * Feeds terminal bytes to a KeyDecoder and compares the keys that come out with the PC keys
 * expected. The table rows run through decode(), which passes on each byte with the time since the
 * one before and ends with a long silence, so that bytes still held back turn into keys. That
 * timing matters as much as the bytes, since the same ESC can be a key, an Alt prefix or the start
 * of a sequence. The later tests drive the waiting state step by step and try the constructor's
 * options.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rur {
namespace {

using namespace std::chrono_literals;

// Bytes that arrive together after a pause.
struct Burst {
    // Quiet time before the first byte of this burst. The other bytes of the burst follow it with
    // no gap.
    int pauseMs;
    // A std::string rather than a C string, because the NUL row needs a zero byte followed by more
    // input.
    std::string bytes;
};

// One row of the table. A second burst is there when a pause, or a split between two reads, is
// what the row is about.
struct Case {
    const char* what;
    std::vector<Burst> input;
    // The complete result in order, including keys that come out only at the closing silence. A
    // missing key and a surplus one both fail the row.
    std::vector<Key> keys;
};

// An extended key, told from a character by the true flag: ext(75) is the left arrow, while ch(75)
// would be the letter K. ext(0) stands for a sequence that was consumed as one key but has no PC
// key.
Key ext(std::uint8_t scanCode) { return Key{scanCode, true}; }
// A character key, with its code in code page 437 and not in Unicode: the two bytes C3 A4 of a
// typed ä are expected as ch(132).
Key ch(std::uint8_t code) { return Key{code, false}; }

// Feeds the bursts, then lets the terminal stay quiet for a while.
std::vector<Key> decode(KeyDecoder& decoder, const std::vector<Burst>& input)
{
    std::vector<Key> keys;
    for (const Burst& burst : input) {
        // The pause decides what an earlier ESC means. With ESC, then x after 40 ms, the row
        // expects ch(27) and ch('x'); the same two bytes without the pause are Alt+X, ext(45).
        auto since = std::chrono::milliseconds(burst.pauseMs);
        for (const char byte : burst.bytes) {
            // feed() returns a list, so a byte that yields no key yet, such as a first ESC, and
            // one that yields several are handled alike. The cast keeps bytes from 0x80 up
            // positive where char is signed.
            for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), since)) keys.push_back(key);
            // Only the first byte of a burst carries the pause. Without this reset, the second ESC
            // of {40, "\x1b\x1b"} would also seem to come 40 ms late and be a key of its own, not
            // the second half of Alt+Esc.
            since = 0ms;
        }
    }
    // No later byte comes to settle a trailing ESC or an unfinished sequence, so the silence has
    // to. For the input "\x1b" alone, feed() returns nothing and ch(27) comes from here.
    for (const Key& key : decoder.timeout(200ms)) keys.push_back(key);
    return keys;
}

// A hex escape takes in every hex digit after it, so literals are split before a digit or a letter
// from a to f: "\x1b" "e" is ESC and e, where "\x1be" would be one oversized escape. In the xterm
// rows the modifier number is one more than the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6 is
// Shift+Ctrl and gives the Ctrl code ext(116) for the right arrow, while 7 is Alt+Ctrl and gives
// the Alt code ext(157).
const std::vector<Case> cases = {
    {"plain letters", {{0, "aZ9 ~"}}, {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
    {"CR is Enter, LF its own key", {{0, "\r"}, {50, "\n"}}, {ch(13), ch(10)}},
    {"CR LF is Enter then line feed", {{0, "\r\n"}}, {ch(13), ch(10)}},
    {"backspace as DEL or BS", {{0, "\x7f\x08"}}, {ch(8), ch(8)}},
    {"tab", {{0, "\t"}}, {ch(9)}},
    {"control letters pass", {{0, "\x01\x1a\x1c"}}, {ch(1), ch(26), ch(28)}},
    {"NUL is the PC's NUL key", {{0, std::string(1, '\0') + "x"}}, {ext(3), ch('x')}},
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
    {"ESC then a slow letter", {{0, "\x1b"}, {40, "x"}}, {ch(27), ch('x')}},
    {"ESC then a slow bracket", {{0, "\x1b"}, {40, "["}}, {ch(27), ch('[')}},
    {"two ESC keys", {{0, "\x1b"}, {30, "\x1b"}}, {ch(27), ch(27)}},
    // Two ESCs that arrive together are Alt+Esc, which the PC gives as extended 1.
    {"ESC ESC in one burst is Alt+Esc", {{0, "\x1b\x1b"}}, {ext(1)}},
    {"three ESC in one burst", {{0, "\x1b\x1b\x1b"}}, {ch(27), ext(1)}},
    {"ESC, then ESC ESC after a pause", {{0, "\x1b"}, {40, "\x1b\x1b"}}, {ch(27), ext(1)}},
    {"ESC before an arrow", {{0, "\x1b"}, {30, "\x1b[D"}}, {ch(27), ext(75)}},
    {"keys around a sequence", {{0, "a\x1b[Db"}}, {ch('a'), ext(75), ch('b')}},
    {"sequence split across reads", {{0, "\x1b["}, {10, "1;5"}, {10, "H"}}, {ext(119)}},

    // Alt: ESC and the key at once.
    {"Alt+letters, top row", {{0, "\x1bq\x1bw\x1b" "e\x1bp"}}, {ext(16), ext(17), ext(18), ext(25)}},
    {"Alt+letters, middle row", {{0, "\x1b" "a\x1bs\x1bl"}}, {ext(30), ext(31), ext(38)}},
    {"Alt+letters, bottom row", {{0, "\x1bz\x1bx\x1bm"}}, {ext(44), ext(45), ext(50)}},
    {"Alt+Shift+letter", {{0, "\x1bX\x1bQ"}}, {ext(45), ext(16)}},
    {"Alt+digits, minus, equals", {{0, "\x1b" "1\x1b" "9\x1b" "0\x1b-\x1b="}}, {ext(120), ext(128), ext(129), ext(130), ext(131)}},
    {"Alt+punctuation", {{0, "\x1b;\x1b,\x1b.\x1b/\x1b]"}}, {ext(39), ext(51), ext(52), ext(53), ext(27)}},
    {"Alt+Backspace, Alt+Enter, Alt+Tab", {{0, "\x1b\x7f\x1b\r\x1b\t"}}, {ext(14), ext(28), ext(165)}},
    {"Ctrl+Alt+letter", {{0, "\x1b\x18"}}, {ext(45)}},
    {"Alt with a key the PC has none for", {{0, "\x1b \x1b\xc3\xa4"}}, {ext(0), ext(0)}},
    {"Alt+[ and Alt+O alone", {{0, "\x1b["}, {40, "\x1bO"}}, {ext(26), ext(24)}},
    {"Alt+[ before Enter", {{0, "\x1b[\r"}}, {ext(26), ch(13)}},
    {"ESC ESC then a sequence: rxvt's Alt", {{0, "\x1b\x1b[A\x1b\x1b[5~"}}, {ext(152), ext(153)}},
    {"ESC ESC then a letter", {{0, "\x1b\x1bx"}}, {ch(27), ext(45)}},

    // xterm, tmux and screen: normal and application cursor mode, modifiers.
    {"arrows, normal mode", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, {ext(72), ext(80), ext(77), ext(75)}},
    {"arrows, application mode", {{0, "\x1bOA\x1bOB\x1bOC\x1bOD"}}, {ext(72), ext(80), ext(77), ext(75)}},
    {"home spellings", {{0, "\x1b[H\x1b[1~\x1b[7~\x1bOH"}}, {ext(71), ext(71), ext(71), ext(71)}},
    {"end spellings", {{0, "\x1b[F\x1b[4~\x1b[8~\x1bOF"}}, {ext(79), ext(79), ext(79), ext(79)}},
    {"insert delete page keys", {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, {ext(82), ext(83), ext(73), ext(81)}},
    {"keypad 5", {{0, "\x1b[E\x1bOE\x1b[G\x1b[1;5E"}}, {ext(76), ext(76), ext(76), ext(143)}},
    {"ctrl home spellings", {{0, "\x1b[1;5H\x1b[7^\x1bO5H\x1b[1;5~"}}, {ext(119), ext(119), ext(119), ext(119)}},
    {"ctrl cursor keys", {{0, "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B"}}, {ext(115), ext(116), ext(141), ext(145)}},
    {"ctrl end and page keys", {{0, "\x1b[1;5F\x1b[4;5~\x1b[6;5~\x1b[5;5~"}}, {ext(117), ext(117), ext(118), ext(132)}},
    {"ctrl insert and delete", {{0, "\x1b[2;5~\x1b[3;5~"}}, {ext(146), ext(147)}},
    {"shift leaves the grey keys as they are", {{0, "\x1b[1;2A\x1b[1;2H\x1b[6;2~"}}, {ext(72), ext(71), ext(81)}},
    {"alt cursor keys", {{0, "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C"}}, {ext(152), ext(160), ext(155), ext(157)}},
    {"alt grey keys", {{0, "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~"}},
     {ext(151), ext(159), ext(153), ext(161), ext(162), ext(163)}},
    {"meta counts as alt, alt before ctrl before shift", {{0, "\x1b[1;9C\x1b[1;7C\x1b[1;6C"}}, {ext(157), ext(157), ext(116)}},
    {"older xterm: CSI modifier letter", {{0, "\x1b[5D\x1b[2C"}}, {ext(115), ext(77)}},
    {"shift+tab", {{0, "\x1b[Z\x1b[1;2Z"}}, {ext(15), ext(15)}},
    {"ctrl and alt back-tab", {{0, "\x1b[1;6Z\x1b[1;4Z"}}, {ext(148), ext(165)}},
    {"F1-F4 SS3", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, {ext(59), ext(60), ext(61), ext(62)}},
    {"F5-F10", {{0, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}}, {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"F11 F12", {{0, "\x1b[23~\x1b[24~"}}, {ext(133), ext(134)}},
    {"shift+F1-F4", {{0, "\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S"}}, {ext(84), ext(85), ext(86), ext(87)}},
    {"shift+F5-F10", {{0, "\x1b[15;2~\x1b[17;2~\x1b[21;2~"}}, {ext(88), ext(89), ext(93)}},
    {"ctrl+F1-F10", {{0, "\x1b[1;5P\x1b[1;5S\x1b[15;5~\x1b[21;5~"}}, {ext(94), ext(97), ext(98), ext(103)}},
    {"alt+F1-F10", {{0, "\x1b[1;3P\x1b[1;3Q\x1b[15;3~\x1b[21;3~"}}, {ext(104), ext(105), ext(108), ext(113)}},
    {"shift ctrl alt F11 F12", {{0, "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~"}},
     {ext(135), ext(136), ext(137), ext(138), ext(139), ext(140)}},
    {"older xterm: SS3 modifier letter", {{0, "\x1bO2P\x1bO5Q\x1bO3S"}}, {ext(84), ext(95), ext(107)}},
    {"SS3 with a full modifier", {{0, "\x1bO1;2P"}}, {ext(84)}},
    // Digit keys are sent so only without Num Lock: the PC's keypad keys then.
    {"keypad in application mode", {{0, "\x1bOp\x1bOy\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn"}},
     {ext(82), ext(73), ch(13), ch('+'), ch('-'), ch('*'), ch('/'), ext(83)}},
    {"keypad digits in application mode", {{0, "\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx"}},
     {ext(79), ext(80), ext(81), ext(75), ext(76), ext(77), ext(71), ext(72)}},

    // VT220 and rxvt.
    {"F1-F5 vt220 and rxvt", {{0, "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}}, {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"rxvt shifted cursor keys", {{0, "\x1b[a\x1b[b\x1b[c\x1b[d"}}, {ext(72), ext(80), ext(77), ext(75)}},
    {"rxvt ctrl cursor keys", {{0, "\x1bOa\x1bOb\x1bOc\x1bOd"}}, {ext(141), ext(145), ext(116), ext(115)}},
    {"rxvt ctrl grey keys", {{0, "\x1b[8^\x1b[5^\x1b[6^\x1b[2^\x1b[3^"}}, {ext(117), ext(132), ext(118), ext(146), ext(147)}},
    {"rxvt shifted grey keys", {{0, "\x1b[7$\x1b[8$\x1b[2$"}}, {ext(71), ext(79), ext(82)}},
    {"rxvt ctrl F keys", {{0, "\x1b[11^\x1b[21^\x1b[23^\x1b[24^"}}, {ext(94), ext(103), ext(137), ext(138)}},
    {"rxvt shift F11 F12", {{0, "\x1b[23$\x1b[24$"}}, {ext(135), ext(136)}},
    {"rxvt ctrl shift F key", {{0, "\x1b[11@"}}, {ext(94)}},
    {"F13-F20: shift+F3-F10 of rxvt and the Linux console", {{0, "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[34~"}},
     {ext(86), ext(87), ext(88), ext(89), ext(90), ext(93)}},

    // The Linux console.
    {"F1-F5 Linux console", {{0, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}}, {ext(59), ext(60), ext(61), ext(62), ext(63)}},

    // Sequences no PC key sends are still one key each: never ESC, never characters.
    {"unknown CSI is one unknown key", {{0, "\x1b[1;2Xa\x1b[99~b\x1b[?1;2c"}}, {ext(0), ch('a'), ext(0), ch('b'), ext(0)}},
    {"unknown SS3 is one unknown key", {{0, "\x1bOzq\x1bO5Zr"}}, {ext(0), ch('q'), ext(0), ch('r')}},
    {"unknown rxvt key", {{0, "\x1b[9$z"}}, {ext(0), ch('z')}},
    {"overlong sequence is one key", {{0, "\x1b[" + std::string(40, '1') + "~k"}}, {ext(0), ch('k')}},
    {"unfinished sequence after the pause", {{0, "\x1b[1;"}, {60, "D"}}, {ext(0), ch('D')}},
    {"control byte breaks a sequence", {{0, "\x1b[1\r"}}, {ext(0), ch(13)}},
    {"too many parameters", {{0, "\x1b[1;2;3;4~"}}, {ext(0)}},
    {"kitty's sub-parameters", {{0, "\x1b[97:65;5u"}}, {ext(0)}},

    // Keys reported with their modifiers: xterm's modifyOtherKeys and kitty's protocol.
    {"modifyOtherKeys: Ctrl+Enter, Ctrl+Tab, Shift+Enter, Ctrl+Backspace, Alt+Esc",
     {{0, "\x1b[27;5;13~\x1b[27;5;9~\x1b[27;2;13~\x1b[27;5;127~\x1b[27;3;27~"}},
     {ch(10), ext(148), ch(13), ch(127), ext(1)}},
    {"kitty: Ctrl+Enter, Ctrl+Tab, Ctrl+Backspace, Alt+Esc, Esc, Ctrl+A, Alt+X, Ctrl+2",
     {{0, "\x1b[13;5u\x1b[9;5u\x1b[127;5u\x1b[27;3u\x1b[27u\x1b[97;5u\x1b[120;3u\x1b[50;5u"}},
     {ch(10), ext(148), ch(127), ext(1), ch(27), ch(1), ext(45), ext(3)}},
    {"kitty: a typed umlaut and a character the PC lacks", {{0, "\x1b[228u\x1b[8364u"}}, {ch(132), ext(0)}},
};

TEST(KeyDecoder, TurnsTerminalBytesIntoPcKeys)
{
    for (const Case& c : cases) {
        // A new decoder for each row, because it keeps unfinished input between calls and one
        // row's leftovers could change the next row's keys.
        KeyDecoder decoder;
        EXPECT_EQ(decode(decoder, c.input), c.keys) << c.what;
        // Has to follow decode(), whose closing silence settles the rows that end in the middle of
        // something, such as a lone ESC. Nothing may be left waiting after it.
        EXPECT_FALSE(decoder.pending()) << c.what;
    }
}

// Follows one ESC through the decoder: held back at first, still held after a short silence, then
// released as a key.
TEST(KeyDecoder, LoneEscapeWaitsForThePause)
{
    KeyDecoder decoder;
    // ESC may yet turn out to begin a sequence or an Alt key, so no key is reported at this point.
    EXPECT_TRUE(decoder.feed(27, 0ms).empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.escapePending());
    // 10 ms is too short to decide, and asking this early must not drop the ESC or give it out.
    EXPECT_TRUE(decoder.timeout(10ms).empty());
    EXPECT_TRUE(decoder.pending());
    // A silence of escapePause is enough by itself, with no further byte needed. The ESC comes out
    // once and the decoder is idle again.
    EXPECT_EQ(decoder.timeout(KeyDecoder::escapePause), std::vector<Key>{ch(27)});
    EXPECT_FALSE(decoder.pending());
}

// The same byte 10 is decoded under two terminal descriptions: as Enter, code 13, where the
// keypad's Enter sends it, and as the line feed key, code 10, elsewhere.
TEST(KeyDecoder, ALineFeedIsEnterWhereTheKeypadEnterSendsOne)
{
    TerminalKeys alacritty;
    alacritty.keypadEnterSendsLineFeed = true;
    KeyDecoder decoder(true, alacritty);
    EXPECT_EQ(decode(decoder, {{0, "\n"}}), std::vector<Key>{ch(13)});
    // The default description leaves the flag off, which agrees with the line feed rows of the
    // table.
    KeyDecoder elsewhere(true, TerminalKeys{});
    EXPECT_EQ(decode(elsewhere, {{0, "\n"}}), std::vector<Key>{ch(10)});
}

// Without UTF-8 each byte is a whole character: E4, DF and A7 give the codes for ä, ß and § that
// the table gets from two bytes each. 85 is a control code in Latin-1 and yields no key, and the a
// after it shows that decoding goes on.
TEST(KeyDecoder, EightBitInputIsLatin1)
{
    // False turns UTF-8 off. Otherwise E4 would be the lead byte of a three-byte character and DF
    // could not continue it.
    KeyDecoder decoder(false);
    EXPECT_EQ(decode(decoder, {{0, "\xe4\xdf\xa7\x85" "a"}}), (std::vector<Key>{ch(132), ch(225), ch(21), ch('a')}));
}

}  // namespace
}  // namespace rur
