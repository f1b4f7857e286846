/*
 * Checks the conversions between typed path bytes, the UTF-8 paths made from them and the UTF-16
 * form. windowsPath is tried with spellings it must accept and with ones for which it must return
 * an empty result; utf16FromUtf8 and utf8FromUtf16 are tried in both directions and on malformed
 * input.
 */
#include "hostfs/win32_path.h"

#include <gtest/gtest.h>

namespace rur {
namespace {

struct Spelling {
    std::string typed;
    std::string windows;
};

TEST(WindowsPath, TypedPathsKeepTheirDriveAndGetBackslashes)
{
    // The last row shows that the length limit counts one name, not the whole path: 255 characters
    // plus "\X" pass, while the next test has 256 refused.
    const Spelling cases[] = {
        {"C:\\RUR\\DATEN", "C:\\RUR\\DATEN"},
        {"c:/rur/daten", "c:\\rur\\daten"},
        {"C:RUR", "C:RUR"},  // RUR in drive C's current directory
        {"A:", "A:"},
        {"RUR\\DATEN", "RUR\\DATEN"},
        {"..\\RUR/", "..\\RUR\\"},
        {"\\RUR", "\\RUR"},
        {"5a___RUR.DAK", "5a___RUR.DAK"},
        {"A:\\SCH\x9aLER\\D\x8e", "A:\\SCH\xC3\x9CLER\\D\xC3\x84"},  // Ü and Ä from code page 437
        {std::string(255, 'N') + "\\X", std::string(255, 'N') + "\\X"},
    };
    for (const Spelling& c : cases) EXPECT_EQ(windowsPath(c.typed), c.windows) << c.typed;
}

TEST(WindowsPath, TextThatWindowsRefusesInNamesNamesNoFile)
{
    // The explicit length 4 keeps the NUL inside the string, and "A\x01" is split from "B" because
    // the hex escape would swallow it.
    for (const std::string& typed :
         {std::string(), std::string("A\x01" "B"), std::string("AB\0C", 4), std::string("5a<__RUR.DAK"),
          std::string("5a>__RUR.DAK"), std::string("5a\"__RUR.DAK"), std::string("5a|__RUR.DAK"),
          std::string("5a?__RUR.DAK"), std::string("5a*__RUR.DAK"), std::string("DATEN:strom"),
          std::string("C:\\A:B"), std::string("1:X"), std::string("\x15" "1"),
          std::string(256, 'N'), "C:\\" + std::string(256, 'N') + "\\X"}) {
        EXPECT_FALSE(windowsPath(typed)) << typed;
    }
}

TEST(WindowsPath, Utf8BecomesTheUtf16OfTheWideCallsAndBack)
{
    const std::string text = "C:\\SCH\xC3\x9CLER\\\xE2\x96\x88\xF0\x9F\x98\x80";  // Ü, █, an emoji
    const std::u16string wide = u"C:\\SCH\u00DCLER\\\u2588\U0001F600";
    EXPECT_EQ(utf16FromUtf8(text), wide);
    EXPECT_EQ(utf8FromUtf16(wide), text);
}

TEST(WindowsPath, BrokenUtf8AndLoneSurrogatesAreNoText)
{
    // In order: a lead byte with nothing after it, one followed by a plain character, a byte UTF-8
    // never uses, an encoded surrogate (D800) and an overlong slash.
    for (const std::string& broken : {std::string("\xC3"), std::string("\xC3(" ), std::string("\xFF"),
                                      std::string("\xED\xA0\x80"), std::string("\xC0\xAF")}) {
        EXPECT_FALSE(utf16FromUtf8(broken)) << broken;
    }
    // This direction does not fail: the lone surrogate becomes U+FFFD and the text after it
    // survives.
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t{0xD800}) + u"A"), "\xEF\xBF\xBD" "A");
}

}  // namespace
}  // namespace rur
