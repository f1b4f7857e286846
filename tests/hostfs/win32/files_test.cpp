// The file layer on the Windows host: what only Windows has to say about it.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "daten_builder/scratch_directory.h"
#include "hostfs/dos_files.h"
#include "hostfs/win32/host.h"
#include "support/failures.h"

namespace rur {
namespace {

using testdata::fileBytes;
using testdata::ScratchDirectory;
using testdata::WorkingDirectory;
using testdata::writeFileBytes;

using Bytes = std::vector<std::uint8_t>;

// The order of the members matters: the scratch directory must exist before its path is handed on,
// and the host before the file layer that is given it. Destruction runs the other way, so files
// goes before native.
class WindowsFilesTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    WorkingDirectory inside{scratch.path()};
    host::WindowsHost native;
    DosFiles files{native};

    // The whole content of a file found by its typed DOS path.
    std::optional<std::string> readAll(std::string_view dosPath)
    {
        const auto file = files.openForReading(dosPath);
        if (!file) return std::nullopt;
        // One read of at most 64 bytes, so a longer test file would come back cut short.
        Bytes block(64);
        const auto got = files.readBytes(*file, block, 0);
        // Closed before the read result is looked at, so that a failed read leaves no file open.
        EXPECT_EQ(files.close(*file), testing::noFailure);
        if (!got) return std::nullopt;
        return std::string(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*got));
    }
};

TEST_F(WindowsFilesTest, AClassFileWithASecondNameIsNeverWrittenThroughIt)
{
    writeFileBytes("ANDERE.DAT", Bytes(20, 'x'));
    // A hard link is a second name for the same data, so writing through either class file name
    // would change ANDERE.DAT.
    ASSERT_TRUE(::CreateHardLinkW(L"5A___RUR.DAK", L"ANDERE.DAT", nullptr));
    ASSERT_TRUE(::CreateHardLinkW(L"5A___RUR.NAM", L"ANDERE.DAT", nullptr));

    EXPECT_EQ(testing::numberOf(files.openTextForWriting("5A___RUR.DAK")), err::pathFileAccessError);
    EXPECT_EQ(testing::numberOf(files.openRecordFile("5a___rur.nam", 186, RecordAccess::readWrite)),
              err::pathFileAccessError);
    // Catches an open that truncates the file before refusing it.
    EXPECT_EQ(fileBytes("ANDERE.DAT"), Bytes(20, 'x'));
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(WindowsFilesTest, DatenThatAnotherProgramHoldsOpenIsStillRead)
{
    writeFileBytes("DATEN", Bytes(255, 'd'));
    // The other handle has write access, so an open that does not itself share writing would fail
    // with a sharing violation.
    const HANDLE other = ::CreateFileW(L"DATEN", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
    ASSERT_TRUE(file);
    // Filled with zeros first, so every 'd' must have come from the file. Its 255 bytes make
    // exactly one record, number 1.
    Bytes record(255, 0);
    EXPECT_EQ(files.readRecord(*file, 1, record), testing::noFailure);
    EXPECT_EQ(record, Bytes(255, 'd'));
    files.closeAll();
    ::CloseHandle(other);
}

TEST_F(WindowsFilesTest, CodePage437NamesAndDrivePathsReachTheWideNames)
{
    ASSERT_TRUE(::CreateDirectoryW(L"SCH\u00dcLER", nullptr));
    // Share mode 0 shuts out every other open, so this handle must be closed before readAll can
    // succeed.
    const HANDLE made = ::CreateFileW(L"SCH\u00dcLER\\DATEN", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(made, "uuuuuuuuuu", 10, &written, nullptr);
    ::CloseHandle(made);

    EXPECT_EQ(readAll("SCH\x9aLER\\DATEN"), std::string(10, 'u'));
    // Byte 81 is ü while the directory has Ü; Windows matches the two itself.
    EXPECT_EQ(readAll("sch\x81ler/daten"), std::string(10, 'u'));  // ü typed in lower case

    std::string absolute = std::filesystem::current_path().string() + "\\SCH\x9aLER\\DATEN";
    // Makes sure that the path really starts with a drive, which is what this last case is about.
    ASSERT_EQ(absolute[1], ':');
    EXPECT_EQ(readAll(absolute), std::string(10, 'u'));
}

}  // namespace
}  // namespace rur
