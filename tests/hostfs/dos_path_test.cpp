#include "hostfs/dos_path.h"
#include "hostfs/posix/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "daten_builder/scratch_directory.h"

namespace rur {
namespace {

using testdata::ScratchDirectory;
using testdata::WorkingDirectory;

const std::optional<std::string> home = std::string("/home/lehrer");

struct Spelling {
    const char* typed;
    const char* host;
};

TEST(DosPath, TypedPathsAreSpelledForTheHost)
{
    const Spelling cases[] = {
        {"C:\\RUR\\DATEN", "/RUR/DATEN"},
        {"C:\\RUR\\", "/RUR/"},
        {"C:RUR", "RUR"},
        {"c:/rur/daten", "/rur/daten"},
        {"RUR\\DATEN", "RUR/DATEN"},
        {"\\RUR", "/RUR"},
        {"C:", "."},
        {"C:\\", "/"},
        {"C:\\\\RUR\\/\\DATEN", "/RUR/DATEN"},
        {"~\\RUR\\DATEN", "/home/lehrer/RUR/DATEN"},
        {"~", "/home/lehrer"},
        {"~X\\DATEN", "~X/DATEN"},
        {"A:\\SCH\x9aLER\\D\x8e", "/SCH\xC3\x9CLER/D\xC3\x84"},
        {"..\\RUR", "../RUR"},
        {"1:X", "1:X"},
        {"FARBEN.DAT", "FARBEN.DAT"},
    };
    for (const Spelling& c : cases) {
        const auto plan = planHostPath(c.typed, home);
        ASSERT_TRUE(plan) << c.typed;
        EXPECT_EQ(spelledPath(*plan), c.host) << c.typed;
    }
}

TEST(DosPath, WithoutAHomeDirectoryTheTildeIsAName)
{
    const auto plan = planHostPath("~\\RUR", std::nullopt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(spelledPath(*plan), "~/RUR");
}

TEST(DosPath, EmptyTextAndControlBytesNameNoFile)
{
    host::PosixHost posix;
    for (const std::string& typed : {std::string(), std::string("A\x01" "B"), std::string("AB\0C", 4),
                                    std::string("5a\x1f__RUR.DAK")}) {
        EXPECT_FALSE(planHostPath(typed, home));
        EXPECT_EQ(mapDosPath(posix, typed).error, err::badFileName);
    }
}

TEST(DosPath, CaseIsIgnoredForAsciiLettersAndUmlautsOnly)
{
    struct Pair {
        const char* left;
        const char* right;
        bool same;
    };
    const Pair cases[] = {
        {"DATEN", "daten", true},
        {"FarBen.Dat", "FARBEN.DAT", true},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC", true},
        {"SCH\xC3\x9CLER", "sch\xC3\xBCler", true},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é
        {"DATEN", "DATE", false},
        {"DATEN1", "DATEN2", false},
    };
    for (const Pair& c : cases) EXPECT_EQ(sameNameIgnoringCase(c.left, c.right), c.same) << c.left;
}

void touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

TEST(DosPath, NamesThatDoNotExistAsTypedFindTheirPartnerOnDisk)
{
    host::PosixHost posix;
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "Rur");
    std::filesystem::create_directory(scratch / "rur");
    touch(scratch / "Rur/daten");
    touch(scratch / "rur/Daten");
    std::filesystem::create_directory(scratch / "sch\xC3\xBCler");
    touch(scratch / "sch\xC3\xBCler/x");
    touch(scratch / "Klasse");
    touch(scratch / "klasse");
    WorkingDirectory inside(scratch.path());

    const Spelling cases[] = {
        {"C:RUR\\DATEN", "Rur/daten"},        // first in sorted order
        {"rur\\DATEN", "rur/Daten"},          // the exact name wins
        {"SCH\x9aLER\\X", "sch\xC3\xBCler/x"},  // umlauts fold too
        {"KLASSE", "Klasse"},
        {"klasse", "klasse"},
        {"NEU.DAK", "NEU.DAK"},               // nothing to find: as typed
        {"FEHLT\\DATEN", "FEHLT/DATEN"},
    };
    for (const Spelling& c : cases) EXPECT_EQ(mapDosPath(posix, c.typed).hostPath, c.host) << c.typed;
}

TEST(DosPath, AnAbsolutePathIsMatchedFromTheRoot)
{
    host::PosixHost posix;
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "rur");
    touch(scratch / "rur/daten");
    std::string typed = "C:" + scratch.path() + "\\RUR\\DATEN";
    for (char& c : typed) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(mapDosPath(posix, typed).hostPath, scratch / "rur/daten");
}

}  // namespace
}  // namespace rur
