/*
 * Checks how a path typed the DOS way becomes a path on the host. The text is respelled first: the
 * drive letter goes, backslashes turn into slashes, code page letters become UTF-8 and a leading ~
 * gives way to the home directory. Each name is then compared with the entries of its directory,
 * as strictly as the NameMatch asks. The result carries a host path, or an error with the clashing
 * entries where a name is ambiguous. Hosts are local to each test, so no entry or setting carries
 * over to the next.
 */
#include "hostfs/dos_path.h"
#include "hostfs/memory_host.h"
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

// The typed text holds code page 437 bytes, the expected host path UTF-8.
struct Spelling {
    const char* typed;
    const char* host;
};

TEST(DosPath, TypedPathsAreSpelledForTheHost)
{
    // Only a letter before the colon counts as a drive, so 1:X stays whole. A bare C: becomes ".",
    // since dropping the drive would leave an empty path. A run of mixed separators shrinks to one
    // slash, and ~ means home only when it is the entire first name, which ~X is not. Byte 9a is Ü
    // and comes out as the two bytes C3 9C.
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
    // On an empty disk every name stays as typed.
    host::MemoryHost memory;
    memory.setHomeDirectory(home);
    for (const Spelling& c : cases) {
        const MappedPath mapped = mapDosPath(memory, c.typed);
        EXPECT_EQ(mapped.error, err::none) << c.typed;
        EXPECT_EQ(mapped.hostPath, c.host) << c.typed;
    }
}

TEST(DosPath, WithoutAHomeDirectoryTheTildeIsAName)
{
    host::MemoryHost memory;
    memory.setHomeDirectory(std::nullopt);
    EXPECT_EQ(mapDosPath(memory, "~\\RUR").hostPath, "~/RUR");
}

TEST(DosPath, EmptyTextAndControlBytesNameNoFile)
{
    host::PosixHost posix;
    // The literal "A\x01" "B" is split because B would otherwise be read as another hex digit. The
    // length 4 keeps the text after the NUL, where a plain C string would end at AB.
    for (const std::string& typed : {std::string(), std::string("A\x01" "B"), std::string("AB\0C", 4),
                                    std::string("5a\x1f__RUR.DAK")}) {
        // The refusal already comes from the step that works on the text alone, without a host.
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
    // These names are UTF-8, as the host spells them, so an umlaut is two bytes and must be folded
    // as a pair. É and é differ in the same way as Ä and ä but stay different names.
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
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // when this returns.
    std::ofstream(path) << "x";
}

// Each name of a typed path against the entries of its directory, under
// the three ways of matching: a name is taken only where exactly one entry
// can be meant.
TEST(DosPath, ANameInSeveralSpellingsIsTakenOnlyWhereItIsSpeltExactly)
{
    host::MemoryHost memory;
    memory.addDirectory("Rur");
    memory.addDirectory("rur");
    memory.addFile("Rur/daten", {});
    memory.addFile("rur/Daten", {});
    memory.addDirectory("sch\xC3\xBCler");
    memory.addFile("sch\xC3\xBCler/x", {});
    memory.addFile("Klasse", {});
    memory.addFile("klasse", {});
    memory.addFile("Einzeln", {});

    struct Lookup {
        const char* typed;
        const char* anyCase;  // "" where the name is ambiguous
        const char* exactFirst;
        const char* onlyThisSpelling;
    };
    // Names are resolved from left to right, and the first ambiguous one ends the lookup. With
    // exactFirst, Rur\DATEN takes the directory Rur because it is spelt exactly, then finds daten
    // as the only match inside it. RUR\DATEN fails at once, as both Rur and rur fit and neither is
    // exact. With onlyThisSpelling a single entry in another case is enough to refuse, so EINZELN
    // fails beside Einzeln.
    const Lookup cases[] = {
        {"C:RUR\\DATEN", "", "", ""},
        {"rur\\Daten", "", "rur/Daten", ""},
        {"Rur\\DATEN", "", "Rur/daten", ""},
        {"SCH\x9aLER\\X", "sch\xC3\xBCler/x", "sch\xC3\xBCler/x", ""},  // umlauts fold too
        {"sch\x81ler\\x", "sch\xC3\xBCler/x", "sch\xC3\xBCler/x", "sch\xC3\xBCler/x"},
        {"KLASSE", "", "", ""},
        {"klasse", "", "klasse", ""},
        {"EINZELN", "Einzeln", "Einzeln", ""},
        {"Einzeln", "Einzeln", "Einzeln", "Einzeln"},
        {"NEU.DAK", "NEU.DAK", "NEU.DAK", "NEU.DAK"},  // nothing to find: as typed
        {"FEHLT\\DATEN", "FEHLT/DATEN", "FEHLT/DATEN", "FEHLT/DATEN"},
    };
    for (const Lookup& c : cases) {
        const std::pair<NameMatch, const char*> expected[] = {{NameMatch::anyCase, c.anyCase},
                                                              {NameMatch::exactFirst, c.exactFirst},
                                                              {NameMatch::onlyThisSpelling, c.onlyThisSpelling}};
        for (const auto& [match, host] : expected) {
            SCOPED_TRACE(std::string(c.typed) + " matched as " + std::to_string(static_cast<int>(match)));
            const MappedPath mapped = mapDosPath(memory, c.typed, match);
            EXPECT_EQ(mapped.hostPath, host);
            // An empty expected path stands for a clash: the path, the clash and the error must
            // agree in every row.
            EXPECT_EQ(mapped.clash.has_value(), std::string(host).empty());
            EXPECT_EQ(mapped.error == err::none, !std::string(host).empty());
        }
    }
}

TEST(DosPath, AClashNamesThePathAsTypedAndTheEntriesThatMatch)
{
    host::MemoryHost memory;
    memory.addDirectory("geteilt");
    memory.addDirectory("geteilt/daten");
    memory.addDirectory("geteilt/DATEN");
    memory.addFile("geteilt/daten/DATEN", {});
    memory.addFile("geteilt/daten/Daten", {});

    struct Clash {
        const char* typed;
        NameMatch match;
        std::string path;
        std::vector<std::string> entries;
        ErrorNumber error;
    };
    // The reported path has the names already resolved in the host's spelling and the clashing one
    // as typed: GETEILT becomes geteilt, then DATEN stops the lookup. A clash in a directory name
    // gives pathNotFound, in the last name fileNotFound, but onlyThisSpelling gives
    // pathFileAccessError for both. The entries are expected in byte order, capitals first,
    // although daten was added before DATEN.
    const Clash cases[] = {
        {"GETEILT\\DATEN\\DATEN", NameMatch::anyCase, "geteilt/DATEN", {"DATEN", "daten"}, err::pathNotFound},
        {"geteilt\\Daten", NameMatch::exactFirst, "geteilt/Daten", {"DATEN", "daten"}, err::fileNotFound},
        {"geteilt\\daten\\daten", NameMatch::exactFirst, "geteilt/daten/daten", {"DATEN", "Daten"},
         err::fileNotFound},
        // A file to be written takes no directory in several spellings either.
        {"geteilt\\daten\\DATEN", NameMatch::onlyThisSpelling, "geteilt/daten", {"DATEN", "daten"},
         err::pathFileAccessError},
    };
    for (const Clash& c : cases) {
        SCOPED_TRACE(c.typed);
        const MappedPath mapped = mapDosPath(memory, c.typed, c.match);
        // The lines below dereference the clash, so the test has to stop here without one.
        ASSERT_TRUE(mapped.clash);
        EXPECT_EQ(mapped.clash->path, c.path);
        EXPECT_EQ(mapped.clash->entries, c.entries);
        EXPECT_EQ(mapped.error, c.error);
    }
}

// Files being written are looked up in the kept listing, which learns the
// names created: a variant planted beside them before the listing is seen.
TEST(DosPath, KeptListingsSeeEverySpelling)
{
    host::MemoryHost memory;
    memory.addFile("5a___rur.dak", {});
    ListingCache listings;
    // This first lookup also fills the listing that the later ones use.
    EXPECT_EQ(mapDosPath(memory, "5a___RUR.DAK", NameMatch::onlyThisSpelling, &listings).error,
              err::pathFileAccessError);
    const MappedPath fresh = mapDosPath(memory, "6b___RUR.DAK", NameMatch::onlyThisSpelling, &listings);
    EXPECT_EQ(fresh.hostPath, "6b___RUR.DAK");
    // The file is never added to the memory host, so only the kept listing can know this name.
    // That is why 6B is refused below, while 6b, spelt the same, still passes.
    listings.noteCreated(fresh.hostPath);
    EXPECT_EQ(mapDosPath(memory, "6b___RUR.DAK", NameMatch::onlyThisSpelling, &listings).error, err::none);
    EXPECT_EQ(mapDosPath(memory, "6B___RUR.DAK", NameMatch::onlyThisSpelling, &listings).error,
              err::pathFileAccessError);
    // Four lookups, one reading of the directory.
    EXPECT_EQ(memory.calls(host::HostCall::listDirectory), 1);
}

TEST(DosPath, AnAbsolutePathIsMatchedFromTheRoot)
{
    host::PosixHost posix;
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "rur");
    touch(scratch / "rur/daten");
    // Only the last two names differ in case from the disk. The scratch directory's own path is
    // typed as it is, and the lookup has to walk through it from the root.
    std::string typed = "C:" + scratch.path() + "\\RUR\\DATEN";
    for (char& c : typed) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(mapDosPath(posix, typed).hostPath, scratch / "rur/daten");
}

}  // namespace
}  // namespace rur
