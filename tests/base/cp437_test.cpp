/*
 * Checks the code page 437 conversions in both directions, for single codes and for whole UTF-8
 * strings; input without a counterpart gives no value instead of a substitute.
 */
#include <gtest/gtest.h>

#include "base/cp437.h"

namespace rur {
namespace {

TEST(Cp437, GlyphsTheProgramDrawsWith)
{
    EXPECT_EQ(cp437::toUtf8("\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9\xCB"), "╔═╗║╚╝╠╣╦");
    EXPECT_EQ(cp437::toUtf8("\xB1\xDB\xDF"), "▒█▀");
    EXPECT_EQ(cp437::toUtf8("\x84\x94\x81\x8E\x99\x9A\xE1\x15\x82"), "äöüÄÖÜß§é");
}

TEST(Cp437, EveryCodeRoundTripsExceptNul)
{
    for (int code = 1; code < 256; ++code) {
        const auto back = cp437::fromUnicode(cp437::toUnicode(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
    }
    EXPECT_EQ(cp437::fromUnicode(U' '), 32);
    EXPECT_FALSE(cp437::fromUnicode(U'€').has_value());
}

TEST(Cp437, Utf8TextBecomesCodePageBytesOrNothing)
{
    // The literal is split after \x9A because the hex escape would otherwise take in the "b" of
    // "bung".
    EXPECT_EQ(cp437::fromUtf8("C:\\Übung/daten äöüß"), "C:\\\x9A" "bung/daten \x84\x94\x81\xE1");
    EXPECT_EQ(cp437::fromUtf8(""), "");
    // The euro sign, a truncated sequence, a bad continuation byte, two overlong slashes and an
    // impossible byte.
    for (const char* refused : {"\xE2\x82\xAC", "\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xFF"}) {
        EXPECT_FALSE(cp437::fromUtf8(refused).has_value()) << refused;  // no such glyph; broken or overlong
    }
}

}  // namespace
}  // namespace rur
