#include "hostfs/dos_files.h"
#include "hostfs/memory_host.h"
#include "hostfs/native/native_host.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "daten_builder/scratch_directory.h"
#include "support/failures.h"

namespace rur {
namespace {

using testdata::fileBytes;
using testdata::fileExists;
using testdata::ScratchDirectory;
using testdata::WorkingDirectory;
using testdata::writeFileBytes;

using Bytes = std::vector<std::uint8_t>;

Bytes counting(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(1 + i % 250);
    return bytes;
}

// The names in the current directory, sorted: a file found whatever its
// case must not have got a second name, also where the file system itself
// ignores case.
std::vector<std::string> namesHere()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DosFilesTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    WorkingDirectory inside{scratch.path()};
    host::NativeHost native;
    DosFiles files{native};

    // The whole content of a file opened for reading, block by block.
    std::optional<std::string> readAll(std::string_view dosPath)
    {
        const auto file = files.openForReading(dosPath);
        if (!file) return std::nullopt;
        std::string text;
        Bytes block(5);
        while (const auto got = files.readBytes(*file, block, text.size())) {
            if (*got == 0) break;
            text.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*got));
        }
        EXPECT_EQ(files.close(*file), testing::noFailure);
        return text;
    }
};

TEST_F(DosFilesTest, OpeningForReadingGivesTheDosNumberOfEachRefusal)
{
    writeFileBytes("Datei.txt", {'a'});
    std::filesystem::create_directory("verz");
#ifndef _WIN32
    ::mkfifo("rohr", 0600);
#endif

    struct Case {
        std::string typed;
        ErrorNumber expected;
    };
    const Case cases[] = {
        {"FEHLT.TXT", err::fileNotFound},
        {"C:FEHLT\\DATEN", err::pathNotFound},
        {"DATEI.TXT\\DATEN", err::pathNotFound},  // a file used as a directory
        {"VERZ", err::pathFileAccessError},        // a directory where a file is expected
#ifdef _WIN32
        {"NUL", err::pathFileAccessError},         // a device is no file
        {"DATEI.TXT:STROM", err::badFileName},     // no stream of a file
        {"DA?TEI.TXT", err::badFileName},
#else
        {"ROHR", err::pathFileAccessError},        // no waiting on a pipe
#endif
        {"DA\x01TEI.TXT", err::badFileName},
        {std::string(300, 'A'), err::badFileName},
    };
    for (const Case& c : cases) {
        const Result<FileHandle> opened = files.openForReading(c.typed);
        EXPECT_FALSE(opened) << c.typed;
        // The failure names the file as typed.
        EXPECT_EQ(opened.failure(), (Failure{c.expected, c.typed})) << c.typed;
    }
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(DosFilesTest, AFileIsFoundWhateverTheCaseTyped)
{
    writeFileBytes("Farben.dat", {'1', '4', 13, 10});
    const auto handle = files.openForReading("C:FARBEN.DAT");
    ASSERT_TRUE(handle);
    EXPECT_EQ(files.openCount(), 1);
    EXPECT_EQ(files.close(*handle), testing::noFailure);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(readAll("farben.DAT"), std::string("14\r\n"));
}

#ifndef _WIN32
TEST_F(DosFilesTest, AFileWithoutReadPermissionIsRefused)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    writeFileBytes("GESPERRT", {'a'});
    ::chmod("GESPERRT", 0);
    EXPECT_FALSE(readAll("GESPERRT"));
    EXPECT_EQ(files.openForReading("GESPERRT").failure(), (Failure{err::pathFileAccessError, "GESPERRT"}));
}
#endif

TEST_F(DosFilesTest, ARecordReadIsZeroPastTheEndAndRefusesNumbersBelowOne)
{
    const Bytes content = counting(600);
    writeFileBytes("DATEN", content);
    const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
    ASSERT_TRUE(file);

    Bytes record(255, 0xEE);
    ASSERT_EQ(files.readRecord(*file, 2, record), testing::noFailure);
    EXPECT_EQ(record, Bytes(content.begin() + 255, content.begin() + 510));

    ASSERT_EQ(files.readRecord(*file, 3, record), testing::noFailure);  // 90 bytes, then the file ends
    Bytes partial(content.begin() + 510, content.end());
    partial.resize(255, 0);
    EXPECT_EQ(record, partial);

    ASSERT_EQ(files.readRecord(*file, 40, record), testing::noFailure);
    EXPECT_EQ(record, Bytes(255, 0));

    const Bytes before = record;
    for (const long number : {0L, -1L, -29L}) {
        EXPECT_EQ(files.readRecord(*file, number, record), (Failure{err::badRecordNumber, "DATEN"}));
        EXPECT_EQ(record, before);
    }
}

TEST_F(DosFilesTest, AReadOnlyRecordFileIsNeverCreatedOrWritten)
{
    EXPECT_EQ(files.openRecordFile("DATEN", 255, RecordAccess::readOnly).failure(),
              (Failure{err::fileNotFound, "DATEN"}));
    EXPECT_FALSE(fileExists("DATEN"));

    writeFileBytes("DATEN", counting(300));
    const auto file = files.openRecordFile("daten", 255, RecordAccess::readOnly);
    ASSERT_TRUE(file);
    // The failure of an open file names it as it was opened.
    EXPECT_EQ(files.writeNextRecord(*file, Bytes(255, 0)), (Failure{err::pathFileAccessError, "daten"}));
    EXPECT_EQ(fileBytes("DATEN"), counting(300));
}

TEST_F(DosFilesTest, RecordsAreWrittenOneAfterAnotherAndTheFileIsNeverShortened)
{
    const auto created = files.openRecordFile("NEU.NAM", 4, RecordAccess::readWrite);
    ASSERT_TRUE(created);
    EXPECT_EQ(files.writeNextRecord(*created, Bytes{1, 2, 3, 4}), testing::noFailure);
    EXPECT_EQ(files.writeNextRecord(*created, Bytes{5, 6, 7, 8}), testing::noFailure);
    EXPECT_EQ(files.close(*created), testing::noFailure);
    EXPECT_EQ(fileBytes("NEU.NAM"), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    writeFileBytes("Alt.nam", counting(12));
    const auto existing = files.openRecordFile("Alt.nam", 4, RecordAccess::readWrite);
    ASSERT_TRUE(existing);
    EXPECT_EQ(files.writeNextRecord(*existing, Bytes{9, 9, 9, 9}), testing::noFailure);
    EXPECT_EQ(files.close(*existing), testing::noFailure);
    Bytes expected = counting(12);
    std::fill(expected.begin(), expected.begin() + 4, 9);
    EXPECT_EQ(fileBytes("Alt.nam"), expected);
    EXPECT_EQ(namesHere(), (std::vector<std::string>{"Alt.nam", "NEU.NAM"}));
}

TEST_F(DosFilesTest, ATextFileForWritingIsEmptiedAndItsLinesEndInCrLf)
{
    writeFileBytes("5A___RUR.DAK", counting(50));
    const auto file = files.openTextForWriting("5A___RUR.DAK");
    ASSERT_TRUE(file);
    EXPECT_EQ(files.writeLine(*file, "5a___"), testing::noFailure);
    EXPECT_EQ(files.writeLine(*file, ""), testing::noFailure);
    EXPECT_EQ(files.close(*file), testing::noFailure);
    EXPECT_EQ(fileBytes("5A___RUR.DAK"), (Bytes{'5', 'a', '_', '_', '_', 13, 10, 13, 10}));
    EXPECT_EQ(namesHere(), std::vector<std::string>{"5A___RUR.DAK"});
}

#ifndef _WIN32
// Symbolic links are made with the POSIX calls; the Windows host has its own
// test of a second name.
// A planted name in the current directory must never let a class file be
// written elsewhere: a symbolic link (to a file outside, dangling, or found
// by its name in other case) or a second name of a file outside.
TEST_F(DosFilesTest, AFileToBeWrittenIsNeverALinkToSomethingElse)
{
    enum class Opening { text, records };
    struct Case {
        const char* what;
        const char* planted;  // the name in the current directory
        bool hardLink;
        bool targetExists;
    };
    const Case cases[] = {
        {"symbolic link to a file outside", "5a___RUR.DAK", false, true},
        {"dangling symbolic link", "5a___RUR.DAK", false, false},
        {"symbolic link differing in case", "5A___rur.dak", false, true},
        {"hard link to a file outside", "5a___RUR.DAK", true, true},
    };
    const ScratchDirectory outside;
    const Bytes original = counting(7440);
    for (const Opening opening : {Opening::text, Opening::records}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (opening == Opening::text ? ", text" : ", records"));
            const std::string target = outside / "passwd";
            std::filesystem::remove(target);
            if (c.targetExists) {
                ASSERT_TRUE(writeFileBytes(target, original));
            }
            std::filesystem::remove(c.planted);
            if (c.hardLink) {
                std::filesystem::create_hard_link(target, c.planted);
            } else {
                std::filesystem::create_symlink(target, c.planted);
            }

            const auto opened = opening == Opening::text
                                    ? files.openTextForWriting("5a___RUR.DAK")
                                    : files.openRecordFile("5a___RUR.DAK", 186, RecordAccess::readWrite);
            EXPECT_FALSE(opened);
            EXPECT_EQ(testing::numberOf(opened), err::pathFileAccessError);
            EXPECT_EQ(files.openCount(), 0);
            if (c.targetExists) {
                EXPECT_EQ(fileBytes(target), original);
            } else {
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
            }
            // Only the planted name stands in the current directory.
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(".")) {
                names.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(names, std::vector<std::string>{c.planted});
            std::filesystem::remove(c.planted);
        }
    }
}

// The same refusal on any host: the file layer itself checks the names a
// file has, and the host refuses to follow a link to a file to be written.
TEST(DosFilesOnAnyHost, AFileToBeWrittenIsNeverALinkToSomethingElse)
{
    const Bytes original = counting(500);
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        host::MemoryHost memory;
        memory.addDirectory("/etc");
        memory.addFile("/etc/passwd", original);
        if (hardLink) {
            memory.addHardLink("/etc/passwd", "5a___RUR.NAM");
        } else {
            memory.addSymbolicLink("5a___RUR.NAM", "/etc/passwd");
        }
        DosFiles files(memory);
        EXPECT_EQ(testing::numberOf(files.openRecordFile("5a___RUR.NAM", 186, RecordAccess::readWrite)),
                  err::pathFileAccessError);
        EXPECT_EQ(testing::numberOf(files.openTextForWriting("5A___RUR.NAM")), err::pathFileAccessError);
        EXPECT_EQ(memory.fileBytes("/etc/passwd"), original);
        EXPECT_EQ(memory.calls(host::HostCall::writeAt) + memory.calls(host::HostCall::truncate), 0);
        EXPECT_EQ(memory.openFiles(), 0);
    }
}

// In a directory that others may write, a class file may have been planted
// by another user, writable by everyone: it is never written, nor emptied.
// Files of others may still be read: DATEN is often the school office's.
TEST(DosFilesOnAnyHost, AFileOfAnotherUserIsNeverWrittenButMayBeRead)
{
    const Bytes planted = counting(500);
    const Bytes daten = counting(300);
    for (const bool records : {false, true}) {
        SCOPED_TRACE(records ? "records" : "text");
        host::MemoryHost memory;
        memory.addFile("5a___RUR.NAM", planted);
        memory.setPermissions("5a___RUR.NAM", 0666);
        memory.giveToAnotherUser("5a___RUR.NAM");
        memory.addFile("DATEN", daten);
        memory.giveToAnotherUser("DATEN");
        DosFiles files(memory);
        EXPECT_EQ(testing::numberOf(records ? files.openRecordFile("5a___RUR.NAM", 186, RecordAccess::readWrite)
                                            : files.openTextForWriting("5a___RUR.NAM")),
                  err::pathFileAccessError);
        EXPECT_EQ(memory.fileBytes("5a___RUR.NAM"), planted);
        EXPECT_EQ(memory.permissions("5a___RUR.NAM"), 0666u);
        EXPECT_EQ(memory.calls(host::HostCall::writeAt) + memory.calls(host::HostCall::truncate), 0);
        EXPECT_EQ(memory.openFiles(), 0);

        const auto opened = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
        ASSERT_TRUE(opened);
        Bytes record(255, 0);
        EXPECT_EQ(files.readRecord(*opened, 1, record), testing::noFailure);
        EXPECT_EQ(record, Bytes(daten.begin(), daten.begin() + 255));
    }
}

// A file to be read is opened only once its name, links followed, shows a
// regular file, and the file opened must be that one: a device (opening
// some has effects), a link to one, or a name that another user turns into
// something else between the look and the opening, is refused with 75 and
// never opened.
TEST(DosFilesOnAnyHost, AFileToBeReadIsOpenedOnlyWhenItIsTheRegularFileLookedAt)
{
    enum class Planted { device, linkToDevice, swappedBeforeOpening };
    for (const Planted planted : {Planted::device, Planted::linkToDevice, Planted::swappedBeforeOpening}) {
        for (const bool records : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(planted)) + (records ? ", records" : ", text"));
            host::MemoryHost memory;
            memory.addDirectory("/dev");
            memory.addDevice("/dev/band");
            if (planted == Planted::device) memory.addDevice("DATEN");
            if (planted == Planted::linkToDevice) memory.addSymbolicLink("DATEN", "/dev/band");
            if (planted == Planted::swappedBeforeOpening) memory.addFile("DATEN", counting(600));
            std::vector<std::string> opened;
            memory.beforeCall = [&](host::HostCall call, const std::string& path) {
                if (call != host::HostCall::open) return;
                if (planted == Planted::swappedBeforeOpening) {
                    memory.addFile("DATEN", counting(900));  // another file under the same name
                } else {
                    opened.push_back(path);
                }
            };
            DosFiles files(memory);
            EXPECT_EQ(testing::numberOf(records ? files.openRecordFile("DATEN", 255, RecordAccess::readOnly)
                                                : files.openForReading("DATEN")),
                      err::pathFileAccessError);
            EXPECT_EQ(opened, std::vector<std::string>{});
            EXPECT_EQ(memory.openFiles(), 0);
            EXPECT_EQ(files.openCount(), 0);
        }
    }
}

// Some network and FUSE file systems bring fewer bytes than asked for
// before the end of a file: reading goes on until the host brings none.
TEST(DosFilesOnAnyHost, ReadsThatBringPartOfWhatWasAskedStillReadEveryRecordWhole)
{
    const Bytes content = counting(150000);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{255}, std::size_t{65535}}) {
        SCOPED_TRACE(piece);
        host::MemoryHost memory;
        memory.addFile("DATEN", content);
        memory.limitReadsTo(piece);
        DosFiles files(memory);
        const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
        ASSERT_TRUE(file);
        for (const long number : {1L, 257L, 258L, 588L, 589L, 590L}) {
            SCOPED_TRACE(number);
            Bytes record(255, 0xEE);
            std::size_t fromFile = 999;
            EXPECT_EQ(files.readRecord(*file, number, record, &fromFile), testing::noFailure);
            const std::size_t start = static_cast<std::size_t>(number - 1) * 255;
            const std::size_t held = start >= content.size() ? 0 : std::min<std::size_t>(255, content.size() - start);
            Bytes expected(content.begin() + static_cast<std::ptrdiff_t>(std::min(start, content.size())),
                           content.begin() + static_cast<std::ptrdiff_t>(std::min(start, content.size()) + held));
            expected.resize(255, 0);
            EXPECT_EQ(record, expected);
            EXPECT_EQ(fromFile, held);
        }
    }
}

// Writes that the host takes piece by piece, or that are interrupted, still
// put every byte in its place; a disk that fills up ends them with 61.
TEST(DosFilesOnAnyHost, WritesAreCompleteOrFailWithTheirNumber)
{
    const Bytes records = counting(3 * 186);
    struct Case {
        const char* what;
        std::size_t piece;
        int interruptedWrite;
        std::uint64_t room;
        ErrorNumber error;
        std::size_t written;
    };
    const Case cases[] = {
        {"in one piece", 100000, 0, 100000, err::none, records.size()},
        {"a byte at a time", 1, 0, 100000, err::none, records.size()},
        {"interrupted once", 100000, 1, 100000, err::none, records.size()},
        {"room for part", 100, 0, 250, err::diskFull, 250},
        {"no room", 100000, 0, 0, err::diskFull, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::MemoryHost memory;
        memory.limitWritesTo(c.piece);
        memory.diskFullAfter(c.room);
        if (c.interruptedWrite > 0) memory.inject({host::HostCall::writeAt, "", c.interruptedWrite, host::MemoryHost::interruption});
        DosFiles files(memory);
        const auto file = files.openRecordFile("NEU.NAM", 186, RecordAccess::readWrite);
        ASSERT_TRUE(file);
        const MaybeFailure failed = files.writeNextRecord(*file, records);
        EXPECT_EQ(testing::numberOf(failed), c.error);
        EXPECT_EQ(failed ? failed->dosName : "NEU.NAM", "NEU.NAM");
        EXPECT_EQ(files.close(*file), testing::noFailure);
        EXPECT_EQ(memory.fileBytes("NEU.NAM"), Bytes(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(c.written)));
    }
}

// A read-only record file is read through blocks of 64 KiB: every record
// still reads exactly as alone (its bytes, zeros past the end, how many
// bytes the file held), and a block that cannot be read gives way to
// reading the record alone, whose failure is the record's own.
TEST(DosFilesOnAnyHost, RecordsReadThroughBlocksAreExact)
{
    const Bytes content = counting(150000);  // a little over two blocks
    const auto expectedRecord = [&](long number) {
        Bytes record(255, 0);
        const std::size_t start = static_cast<std::size_t>(number - 1) * 255;
        for (std::size_t i = 0; i < 255 && start + i < content.size(); ++i) record[i] = content[start + i];
        return record;
    };
    struct Case {
        const char* what;
        int failingRead;  // the n-th read fails with EIO; -1 none, 0 every one
        ErrorNumber error;
    };
    const Case cases[] = {
        {"no failure", -1, err::none},
        {"the first block fails, the record alone does not", 1, err::none},
        {"every read fails", 0, err::deviceIoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::MemoryHost memory;
        memory.addFile("DATEN", content);
        if (c.failingRead >= 0) memory.inject({host::HostCall::readAt, "DATEN", c.failingRead, host::MemoryHost::codeFor(err::deviceIoError)});
        DosFiles files(memory);
        const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
        ASSERT_TRUE(file);
        // Forward, backward and past the end, as the conversion jumps about.
        for (const long number : {2L, 3L, 257L, 258L, 1L, 514L, 588L, 589L, 590L, 2000L, 300L}) {
            SCOPED_TRACE(number);
            Bytes record(255, 0xEE);
            std::size_t fromFile = 999;
            EXPECT_EQ(testing::numberOf(files.readRecord(*file, number, record, &fromFile)), c.error);
            if (c.error != err::none) {
                EXPECT_EQ(record, Bytes(255, 0xEE));
                continue;
            }
            EXPECT_EQ(record, expectedRecord(number));
            const std::size_t start = static_cast<std::size_t>(number - 1) * 255;
            EXPECT_EQ(fromFile, start >= content.size() ? 0 : std::min<std::size_t>(255, content.size() - start));
        }
        if (c.failingRead == -1) {
            EXPECT_EQ(memory.calls(host::HostCall::readAt), 3);  // each block once
        }
    }
}

// A block is read as far as the file reached at its opening, and on from
// there when the file has grown since: no record misses bytes it holds.
TEST(DosFilesOnAnyHost, ARecordFileGrownSinceItsOpeningIsReadToItsNewEnd)
{
    const Bytes content = counting(2000);
    host::MemoryHost memory;
    memory.addFile("DATEN", Bytes(content.begin(), content.begin() + 1000));
    DosFiles files(memory);
    const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
    ASSERT_TRUE(file);

    const host::OpenResult writer = memory.open("DATEN", host::OpenMode::readWriteCreate);
    ASSERT_EQ(writer.error, 0);
    const std::span<const std::uint8_t> more(content.data() + 1000, 1000);
    ASSERT_EQ(memory.writeAt(writer.file, more, 1000).count, 1000u);
    memory.close(writer.file);

    Bytes record(255, 0xEE);
    std::size_t fromFile = 0;
    EXPECT_EQ(files.readRecord(*file, 5, record, &fromFile), testing::noFailure);  // bytes 1020 to 1274
    EXPECT_EQ(record, Bytes(content.begin() + 1020, content.begin() + 1275));
    EXPECT_EQ(fromFile, 255u);
    EXPECT_EQ(files.readRecord(*file, 8, record, &fromFile), testing::noFailure);  // 1785 to 2039: the file ends at 2000
    Bytes last(content.begin() + 1785, content.end());
    last.resize(255, 0);
    EXPECT_EQ(record, last);
    EXPECT_EQ(fromFile, 215u);
}

// A record in a block that could not be read is read alone, every time.
TEST(DosFilesOnAnyHost, ARecordWhoseReadFailsHasItsOwnError)
{
    host::MemoryHost memory;
    memory.addFile("DATEN", counting(3000));
    memory.inject({host::HostCall::readAt, "DATEN", 1, host::MemoryHost::codeFor(err::deviceIoError)});     // the block
    memory.inject({host::HostCall::readAt, "DATEN", 2, host::MemoryHost::codeFor(err::deviceUnavailable)});   // record 2 alone
    DosFiles files(memory);
    const auto file = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
    ASSERT_TRUE(file);
    Bytes record(255, 0xEE);
    EXPECT_EQ(files.readRecord(*file, 2, record), (Failure{err::deviceUnavailable, "DATEN"}));
    EXPECT_EQ(record, Bytes(255, 0xEE));
    EXPECT_EQ(files.readRecord(*file, 3, record), testing::noFailure);
    const Bytes content = counting(3000);
    EXPECT_EQ(record, Bytes(content.begin() + 510, content.begin() + 765));
    EXPECT_EQ(memory.calls(host::HostCall::readAt), 3);
}

// DATEN and FARBEN.DAT are named by the user and may be reached through a link.
TEST_F(DosFilesTest, FilesToBeReadMayBeReachedThroughALink)
{
    const ScratchDirectory outside;
    ASSERT_TRUE(writeFileBytes(outside / "daten", counting(300)));
    ASSERT_TRUE(writeFileBytes(outside / "farben", {'7', 13, 10}));
    std::filesystem::create_symlink(outside / "daten", "DATEN");
    std::filesystem::create_symlink(outside / "farben", "FARBEN.DAT");

    const auto daten = files.openRecordFile("DATEN", 255, RecordAccess::readOnly);
    ASSERT_TRUE(daten);
    Bytes record(255, 0);
    EXPECT_EQ(files.readRecord(*daten, 1, record), testing::noFailure);
    const Bytes content = counting(300);
    EXPECT_EQ(record, Bytes(content.begin(), content.begin() + 255));
    EXPECT_EQ(readAll("FARBEN.DAT"), std::string("7\r\n"));
}
#endif

TEST_F(DosFilesTest, CloseAllClosesEverythingAndAnOldHandleStaysHarmless)
{
    writeFileBytes("A", {'a'});
    const auto first = files.openForReading("A");
    const auto second = files.openRecordFile("B", 10, RecordAccess::readWrite);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(files.openCount(), 2);
    files.closeAll();
    EXPECT_EQ(files.openCount(), 0);

    const auto third = files.openForReading("A");
    ASSERT_TRUE(third);
    EXPECT_NE(*third, *first);
    EXPECT_NE(*third, *second);
    EXPECT_EQ(files.close(*first), testing::noFailure);
    EXPECT_EQ(files.openCount(), 1);
}

#ifndef _WIN32
// Under a file-size limit (its signal ignored, as a full disk gives none) a
// write that does not fit fails with "disk full". The limit binds the whole
// process, so the writing happens in a child.
TEST_F(DosFilesTest, AWriteBeyondTheFileSizeLimitFailsWithDiskFull)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        DosFiles childFiles(native);
        int code = 0;
        const auto records = childFiles.openRecordFile("VOLL.NAM", 186, RecordAccess::readWrite);
        if (!records) ::_exit(10);
        for (int r = 1; r <= 5; ++r) {
            if (childFiles.writeNextRecord(*records, Bytes(186, 7))) ::_exit(11);
        }
        const MaybeFailure recordFailure = childFiles.writeNextRecord(*records, Bytes(186, 7));
        if (!recordFailure) ::_exit(12);
        if (*recordFailure != Failure{err::diskFull, "VOLL.NAM"}) code = 13;
        const auto text = childFiles.openTextForWriting("VOLL.DAK");
        if (!text) ::_exit(14);
        if (childFiles.writeLine(*text, std::string(998, 'x')) && code == 0) code = 15;
        const MaybeFailure lineFailure = childFiles.writeLine(*text, "zu viel");
        if (!lineFailure) code = code == 0 ? 16 : code;
        if (lineFailure && *lineFailure != Failure{err::diskFull, "VOLL.DAK"} && code == 0) code = 17;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fileBytes("VOLL.NAM").size(), 1000u);
}

#endif

}  // namespace
}  // namespace rur
