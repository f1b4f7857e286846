#include "console/pc_keys.h"

#include <gtest/gtest.h>

#include <array>

namespace rur {
namespace {

constexpr Key ext(int code) { return Key{static_cast<std::uint8_t>(code), true}; }

// The codes the PC's BIOS reports, alone and with Shift, Ctrl and Alt, as
// its technical reference lists them.
TEST(PcKeys, EachNamedKeyHasThePcsCodesForEachModifier)
{
    struct Row {
        pc::Named name;
        Key plain, shift, ctrl, alt;
    };
    const Row rows[] = {
        {pc::Named::up, ext(72), ext(72), ext(141), ext(152)},
        {pc::Named::down, ext(80), ext(80), ext(145), ext(160)},
        {pc::Named::right, ext(77), ext(77), ext(116), ext(157)},
        {pc::Named::left, ext(75), ext(75), ext(115), ext(155)},
        {pc::Named::home, ext(71), ext(71), ext(119), ext(151)},
        {pc::Named::end, ext(79), ext(79), ext(117), ext(159)},
        {pc::Named::pageUp, ext(73), ext(73), ext(132), ext(153)},
        {pc::Named::pageDown, ext(81), ext(81), ext(118), ext(161)},
        {pc::Named::insert, ext(82), ext(82), ext(146), ext(162)},
        {pc::Named::del, ext(83), ext(83), ext(147), ext(163)},
        {pc::Named::centre, ext(76), ext(76), ext(143), ext(0)},
        {pc::Named::tab, Key{9}, ext(15), ext(148), ext(165)},
        {pc::Named::f1, ext(59), ext(84), ext(94), ext(104)},
        {pc::Named::f2, ext(60), ext(85), ext(95), ext(105)},
        {pc::Named::f5, ext(63), ext(88), ext(98), ext(108)},
        {pc::Named::f10, ext(68), ext(93), ext(103), ext(113)},
        {pc::Named::f11, ext(133), ext(135), ext(137), ext(139)},
        {pc::Named::f12, ext(134), ext(136), ext(138), ext(140)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.name));
        EXPECT_EQ(pc::key(r.name, {}), r.plain);
        EXPECT_EQ(pc::key(r.name, {.shift = true}), r.shift);
        EXPECT_EQ(pc::key(r.name, {.ctrl = true}), r.ctrl);
        EXPECT_EQ(pc::key(r.name, {.alt = true}), r.alt);
        // Two held: Alt before Ctrl before Shift.
        EXPECT_EQ(pc::key(r.name, {.shift = true, .ctrl = true}), r.ctrl);
        EXPECT_EQ(pc::key(r.name, {.shift = true, .ctrl = true, .alt = true}), r.alt);
        // Every form of the key leads back to its name.
        for (const Key form : {r.plain, r.shift, r.ctrl}) EXPECT_EQ(pc::nameOf(form), r.name);
    }
    EXPECT_EQ(pc::nameOf(ext(0)), std::nullopt);
    EXPECT_EQ(pc::nameOf(Key{'a'}), std::nullopt);
}

TEST(PcKeys, AltWithATypingKeyGivesItsScanCodeOrTheDigitRowsCodes)
{
    struct Case {
        int scanCode;
        Key withAlt;
    };
    const Case cases[] = {
        {2, ext(120)},   // 1
        {11, ext(129)},  // 0
        {13, ext(131)},  // =
        {14, ext(14)},   // Backspace
        {15, ext(165)},  // Tab
        {16, ext(16)},   // Q
        {26, ext(26)},   // [
        {28, ext(28)},   // Enter
        {30, ext(30)},   // A
        {41, ext(41)},   // `
        {43, ext(43)},   // backslash
        {50, ext(50)},   // M
        {53, ext(53)},   // /
        {1, ext(0)},     // ESC: no code
        {29, ext(0)},    // Ctrl itself
        {42, ext(0)},    // Shift itself
        {57, ext(0)},    // the space bar
    };
    for (const Case& c : cases) EXPECT_EQ(pc::withAlt(static_cast<std::uint8_t>(c.scanCode)), c.withAlt) << c.scanCode;
}

TEST(PcKeys, ATypedCharacterIsItsCodePage437CodeAndNoPictureOfAControlCode)
{
    EXPECT_EQ(pc::typedCharacter(U'ä'), (Key{0x84}));
    EXPECT_EQ(pc::typedCharacter(U'ß'), (Key{0xE1}));
    EXPECT_EQ(pc::typedCharacter(U'▒'), (Key{0xB1}));
    EXPECT_EQ(pc::typedCharacter(U'§'), (Key{21}));
    EXPECT_EQ(pc::typedCharacter(U'←'), std::nullopt);  // the picture of ESC
    EXPECT_EQ(pc::typedCharacter(U'♪'), std::nullopt);  // the picture of CR
    EXPECT_EQ(pc::typedCharacter(U'€'), std::nullopt);  // not in code page 437
}

}  // namespace
}  // namespace rur
