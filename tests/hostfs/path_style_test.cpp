// Both mappings of a typed path, chosen by the host, on every platform.
#include <gtest/gtest.h>

#include <string>

#include "hostfs/dos_files.h"
#include "hostfs/dos_path.h"
#include "hostfs/memory_host.h"

namespace rur {
namespace {

struct Mapping {
    std::string typed;
    std::string posix;    // drive dropped, names looked up whatever their case
    std::string windows;  // as typed, with backslashes and the drive
};

TEST(PathStyle, TheHostDecidesHowATypedPathIsMapped)
{
    host::MemoryHost memory;
    memory.addDirectory("Schule");
    memory.addDirectory("Schule/Daten");
    memory.addFile("Schule/Daten/DATEN", {1, 2, 3});
    const Mapping cases[] = {
        {"SCHULE\\DATEN\\DATEN", "Schule/Daten/DATEN", "SCHULE\\DATEN\\DATEN"},
        {"C:\\RUR\\DATEN", "/RUR/DATEN", "C:\\RUR\\DATEN"},
        {"C:RUR", "RUR", "C:RUR"},
        {"schule/daten/", "Schule/Daten/", "schule\\daten\\"},
    };
    for (const Mapping& c : cases) {
        memory.setPathStyle(host::PathStyle::posix);
        EXPECT_EQ(mapDosPath(memory, c.typed).hostPath, c.posix) << c.typed;
        memory.setPathStyle(host::PathStyle::windows);
        EXPECT_EQ(mapDosPath(memory, c.typed).hostPath, c.windows) << c.typed;
    }
}

TEST(PathStyle, OnlyAWindowsHostRefusesTheCharactersWindowsRefusesInNames)
{
    host::MemoryHost memory;
    for (const std::string typed : {"5a?__RUR.DAK", "DATEN:strom", "A|B"}) {
        memory.setPathStyle(host::PathStyle::posix);
        EXPECT_EQ(mapDosPath(memory, typed).error, err::none) << typed;
        memory.setPathStyle(host::PathStyle::windows);
        EXPECT_EQ(mapDosPath(memory, typed).error, err::badFileName) << typed;
    }
}

TEST(PathStyle, OnAWindowsHostTheFileLayerOpensThePathAsTyped)
{
    host::MemoryHost memory;
    memory.setPathStyle(host::PathStyle::windows);
    memory.addDirectory("DATEN");
    memory.addFile("DATEN/DATEN", {7});
    DosFiles files(memory);
    // Windows finds names whatever their case itself; this host does not,
    // so only the spelling on the disk opens.
    EXPECT_TRUE(files.openForReading("DATEN\\DATEN"));
    EXPECT_EQ(files.openForReading("daten\\daten").failure(), (Failure{err::fileNotFound, "daten\\daten"}));
    files.closeAll();
}

}  // namespace
}  // namespace rur
