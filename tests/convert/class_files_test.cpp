/*
 * Tests that the class header files and name files written from the pupil data come out byte for
 * byte as expected. The expected bytes are built by hand from 186-byte records, so the writer's
 * own layout code is not used to check itself. Tests on the fixture write to a scratch directory
 * through the native host, while the write-count test uses an in-memory host that records calls. A
 * name file is made by opening a PupilRecordWriter, writing the pupils in order and closing it;
 * close must be checked too, since a full disk is reported there. The last part runs the whole
 * path from a DATEN file to the finished class files, twice over.
 */
#include "convert/class_files.h"
#include "hostfs/memory_host.h"
#include "hostfs/native/native_host.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>

#include "convert/daten_reader.h"
#include "daten_builder/daten_builder.h"
#include "daten_builder/scratch_directory.h"
#include "support/conversion_state.h"
#include "support/failures.h"

namespace rur {
namespace {

using testdata::fileBytes;
using testdata::PupilSpec;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A pupil record as the grading program reads it, laid out by hand.
Bytes pupilBytes(const std::string& surname20, const std::string& firstName15, const std::string& birthDate)
{
    // The leading 0 marks a pupil record, where a placeholder has 255. The fields follow without
    // separators: 1 + 20 + 15 + 6 = 42 bytes, and the resize adds 144 zeros to reach 186. Callers
    // must pass the fields already padded to full width, or the later ones shift.
    Bytes record{0};
    for (const std::string& field : {surname20, firstName15, birthDate}) {
        const Bytes b = bytesOf(field);
        record.insert(record.end(), b.begin(), b.end());
    }
    record.resize(186, 0);
    return record;
}

// What fills a name file up to record 40 when the class is smaller: 255 in the first byte, zeros
// in the other 185.
Bytes placeholderBytes()
{
    Bytes record(186, 0);
    record[0] = 255;
    return record;
}

// Records are numbered from 1, so record 2 covers bytes 186 to 371. The file must hold at least
// number * 186 bytes, because the iterators are not checked; tests compare the size first.
Bytes recordOf(const Bytes& file, int number)
{
    const auto start = static_cast<std::ptrdiff_t>(number - 1) * 186;
    return Bytes(file.begin() + start, file.begin() + start + 186);
}

class ClassFilesTest : public ::testing::Test {
protected:
    // Members are built in the order declared: the working directory needs the scratch path, and
    // files needs native. Keep that order when adding members.
    testdata::ScratchDirectory scratch;
    testdata::WorkingDirectory inside{scratch.path()};
    testing::ConversionState state;
    host::NativeHost native;
    DosFiles files{native};

    // Runs one complete open, write and close cycle. The ASSERT macros need a function returning
    // void, and a failing one leaves this helper but not the test that called it.
    void writeNameFile(const std::string& name, const std::vector<PupilData>& pupils)
    {
        PupilRecordWriter writer;
        ASSERT_EQ(writer.open(files, name), testing::noFailure);
        for (const PupilData& pupil : pupils) ASSERT_EQ(writer.write(pupil), testing::noFailure);
        ASSERT_EQ(writer.close(), testing::noFailure);
        EXPECT_EQ(files.openCount(), 0);
    }
};

TEST(ClassFileNames, BlanksBecomeUnderscoresInTheEntryAndTheNameFollowsIt)
{
    struct Case {
        std::string stored;
        std::string shown;
        std::string headerFile;
    };
    const Case cases[] = {
        {"5a   ", "5a___", "5a___RUR.DAK"},
        {"10 B ", "10_B_", "10_B_RUR.DAK"},
        {"     ", "_____", "_____RUR.DAK"},
        {"\x8e" "b\x81 \xE1", "\x8e" "b\x81_\xE1", "\x8e" "b\x81_\xE1RUR.DAK"},
        {"7", "7", "7____RUR.DAK"},
    };
    for (const Case& c : cases) {
        ClassEntry entry{c.stored, {1, 1}, 3};
        replaceClassNameBlanks(entry);
        EXPECT_EQ(entry.className, c.shown);
        EXPECT_EQ(classHeaderFileName(entry.className), c.headerFile) << c.stored;
    }
    EXPECT_EQ(nameFileName("10_B_RUR.DAK"), "10_B_RUR.NAM");
}

TEST_F(ClassFilesTest, TheHeaderFileHoldsTheClassAndItsCountBetweenBlanks)
{
    ASSERT_EQ(writeHeaderFile(files, "5a___RUR.DAK", "5a___", 25), testing::noFailure);
    // Five name bytes, CR LF, the count between two blanks, CR LF: 5 + 2 + 4 + 2 = 13 bytes. A
    // one-digit count gives 12, as the count is not padded.
    EXPECT_EQ(fileBytes("5a___RUR.DAK"),
              (Bytes{0x35, 0x61, 0x5F, 0x5F, 0x5F, 0x0D, 0x0A, 0x20, 0x32, 0x35, 0x20, 0x0D, 0x0A}));

    testdata::writeFileBytes("10_B_RUR.DAK", Bytes(300, 'x'));  // replaced, not kept
    ASSERT_EQ(writeHeaderFile(files, "10_B_RUR.DAK", "10_B_", 9), testing::noFailure);
    EXPECT_EQ(fileBytes("10_B_RUR.DAK"), bytesOf("10_B_\r\n 9 \r\n"));
    ASSERT_EQ(writeHeaderFile(files, "8a___RUR.DAK", "8a___", 41), testing::noFailure);
    EXPECT_EQ(fileBytes("8a___RUR.DAK"), bytesOf("8a___\r\n 41 \r\n"));
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(ClassFilesTest, AThreePupilClassGivesFortyRecords)
{
    // The surnames test the 20-byte limit: the second has exactly 20 letters and stays whole, the
    // third has 21 and loses its last. Its first name is cut from 20 to 15. The odd birth date
    // bytes show that this field is copied without being checked as a date.
    writeNameFile("5a___RUR.NAM", {{"Meier", "Hans", "120385"},
                                   {"Schneider-Lindenbach", "Anna", "  .  ."},
                                   {"Obermaier-Sonnleitner", "Maximilian-Ferdinand", "\x01" "23" "\xE1" "5\xff"}});
    const Bytes file = fileBytes("5a___RUR.NAM");
    ASSERT_EQ(file.size(), 40u * 186);
    EXPECT_EQ(recordOf(file, 1), pupilBytes("Meier               ", "Hans           ", "120385"));
    EXPECT_EQ(recordOf(file, 2), pupilBytes("Schneider-Lindenbach", "Anna           ", "  .  ."));
    EXPECT_EQ(recordOf(file, 3), pupilBytes("Obermaier-Sonnleitne", "Maximilian-Ferd", "\x01" "23" "\xE1" "5\xff"));
    for (int r = 4; r <= 40; ++r) EXPECT_EQ(recordOf(file, r), placeholderBytes()) << "record " << r;
}

TEST_F(ClassFilesTest, FortyOnePupilsGiveFortyOneRecords)
{
    std::vector<PupilData> pupils;
    // p % 90 + 10 stays between 10 and 99, so the birth date keeps six characters. Pupil 40 gets
    // 010150 and pupil 41 gets 010151, which tells the last two records apart.
    for (int p = 1; p <= 41; ++p) pupils.push_back({"Name" + std::to_string(p), "", "0101" + std::to_string(p % 90 + 10)});
    writeNameFile("8a___RUR.NAM", pupils);
    const Bytes file = fileBytes("8a___RUR.NAM");
    // Forty records are a minimum, not a limit: pupil 41 is appended and no placeholder follows.
    ASSERT_EQ(file.size(), 41u * 186);
    EXPECT_EQ(recordOf(file, 40), pupilBytes("Name40              ", std::string(15, ' '), "010150"));
    EXPECT_EQ(recordOf(file, 41), pupilBytes("Name41              ", std::string(15, ' '), "010151"));
}

TEST_F(ClassFilesTest, ALongerNameFileKeepsItsRecordsBeyondTheClass)
{
    Bytes old(60 * 186);
    // 251 shares no factor with 186, so the 60 old records all differ and a tail kept at the wrong
    // offset would be noticed.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i % 251);
    testdata::writeFileBytes("6c___RUR.NAM", old);
    writeNameFile("6c___RUR.NAM", {{"Huber", "Eva", "010203"}, {"Kr\x84mer", "J\x94rg", "040506"}});
    const Bytes file = fileBytes("6c___RUR.NAM");
    ASSERT_EQ(file.size(), old.size());
    EXPECT_EQ(recordOf(file, 2), pupilBytes("Kr\x84mer" + std::string(14, ' '), "J\x94rg" + std::string(11, ' '), "040506"));
    // Records 3 to 40 held old data too, and must be overwritten with placeholders so that no
    // former pupil remains in them.
    EXPECT_EQ(recordOf(file, 3), placeholderBytes());
    EXPECT_EQ(recordOf(file, 40), placeholderBytes());
    // The first 40 records take 7440 bytes; the 20 old records after them must be untouched.
    EXPECT_TRUE(std::equal(file.begin() + 40 * 186, file.end(), old.begin() + 40 * 186));
}

// Each name file is opened once and written in one write, whatever the
// class and whatever stood there before; the bytes are those laid out above.
TEST(NameFileWrites, OneOpeningAndOneWritePerNameFile)
{
    const PupilData pupil{"Meier", "Hans", "120385"};
    struct Case {
        std::size_t pupils;
        std::size_t recordsBefore;  // of an existing file, 0 for none
    };
    // The cases lie on both sides of the 40-record minimum, with and without a longer file already
    // there.
    for (const Case c : {Case{1, 0}, Case{39, 0}, Case{40, 0}, Case{41, 0}, Case{3, 60}, Case{41, 60}}) {
        SCOPED_TRACE(std::to_string(c.pupils) + " pupils over " + std::to_string(c.recordsBefore) + " records");
        host::MemoryHost memory;
        Bytes old(c.recordsBefore * 186);
        for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i % 251);
        if (c.recordsBefore > 0) memory.addFile("5a___RUR.NAM", old);
        DosFiles memoryFiles(memory);

        PupilRecordWriter writer;
        ASSERT_EQ(writer.open(memoryFiles, "5a___RUR.NAM"), testing::noFailure);
        for (std::size_t p = 0; p < c.pupils; ++p) ASSERT_EQ(writer.write(pupil), testing::noFailure);
        ASSERT_EQ(writer.close(), testing::noFailure);

        Bytes expected;
        // Builds the expected file: pupils first, placeholders up to record 40, then whatever the
        // old file had beyond that. For 3 pupils over 60 records this is 7440 new bytes and the
        // last 3720 old ones; for 41 pupils the old bytes start at 7626.
        for (std::size_t r = 1; r <= std::max<std::size_t>(40, c.pupils); ++r) {
            const Bytes record = r <= c.pupils ? pupilBytes("Meier" + std::string(15, ' '), "Hans" + std::string(11, ' '), "120385")
                                               : placeholderBytes();
            expected.insert(expected.end(), record.begin(), record.end());
        }
        if (old.size() > expected.size()) expected.insert(expected.end(), old.begin() + static_cast<std::ptrdiff_t>(expected.size()), old.end());
        EXPECT_EQ(memory.fileBytes("5a___RUR.NAM"), expected);
        EXPECT_EQ(memory.calls(host::HostCall::open), 1);
        // A single write for up to 41 pupils means that the records are gathered in memory first.
        // No truncate call may appear, as it could cut off the old tail.
        EXPECT_EQ(memory.calls(host::HostCall::writeAt), 1);
        EXPECT_EQ(memory.calls(host::HostCall::truncate), 0);
        EXPECT_EQ(memory.openFiles(), 0);
    }
}

#ifdef _WIN32
// Windows holds one spelling of a name: the file of that name in other case
// is that file.
TEST_F(ClassFilesTest, AClassFileDifferingOnlyInCaseIsThatFile)
{
    testdata::writeFileBytes("5A___rur.dak", Bytes(50, 'x'));
    ASSERT_EQ(writeHeaderFile(files, "5a___RUR.DAK", "5a___", 25), testing::noFailure);
    // The 50 old bytes are replaced by the 13 of the header, while the directory keeps the old
    // spelling.
    EXPECT_EQ(fileBytes("5A___rur.dak").size(), 13u);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(".")) names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"5A___rur.dak"});
}
#else
// A grading program on a file system that ignores case would take either
// of two names differing only in case: neither is written.
TEST_F(ClassFilesTest, AClassFileDifferingOnlyInCaseBesideItIsRefused)
{
    testdata::writeFileBytes("5A___rur.dak", Bytes(50, 'x'));
    testdata::writeFileBytes("5a___rur.NAM", Bytes(60, 'y'));
    // The failure carries the name that was asked for, not the spelling found on disk.
    EXPECT_EQ(writeHeaderFile(files, "5a___RUR.DAK", "5a___", 25), (Failure{err::pathFileAccessError, "5a___RUR.DAK"}));
    PupilRecordWriter writer;
    EXPECT_EQ(writer.open(files, "5a___RUR.NAM"), (Failure{err::pathFileAccessError, "5a___RUR.NAM"}));
    EXPECT_EQ(fileBytes("5A___rur.dak"), Bytes(50, 'x'));
    EXPECT_EQ(fileBytes("5a___rur.NAM"), Bytes(60, 'y'));
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(".")) names.push_back(item.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"5A___rur.dak", "5a___rur.NAM"}));
    EXPECT_EQ(files.openCount(), 0);
}
#endif

TEST_F(ClassFilesTest, AnUnsafeClassNameNeverMakesAFile)
{
    std::filesystem::create_directory("arbeit");
    std::filesystem::create_directory("a");
    // Working one level down means that a name such as "../.." would land as "..RUR.DAK" in the
    // scratch directory, where the recursive search below finds it.
    testdata::WorkingDirectory work("arbeit");
    for (const std::string& stored :
         {std::string("a/b  "), std::string("..\\x "), std::string("../.."), std::string("C:xy "),
          std::string("ab\0cd", 5), std::string("\x01" "abcd"), std::string("/tmp/"), std::string("a<b  "),
          std::string("a>b  "), std::string("a\"b  "), std::string("a|b  "), std::string("ab?  "),
          std::string("ab*  ")}) {
        ClassEntry entry{stored, {1, 1}, 2};
        replaceClassNameBlanks(entry);
        const std::string header = classHeaderFileName(entry.className);
        const std::string names = nameFileName(header);
        EXPECT_EQ(writeHeaderFile(files, header, entry.className, 2), (Failure{err::badFileName, header}));
        PupilRecordWriter writer;
        EXPECT_EQ(writer.open(files, names), (Failure{err::badFileName, names}));
    }
    std::vector<std::string> made;
    for (const auto& item : std::filesystem::recursive_directory_iterator(scratch.path())) {
        if (!item.is_directory()) made.push_back(item.path().string());
    }
    EXPECT_EQ(made, std::vector<std::string>{});
    // This path lies outside the scratch directory, so the search above cannot see it.
    EXPECT_FALSE(testdata::fileExists("/tmp/RUR.DAK"));
    EXPECT_EQ(files.openCount(), 0);
}

#ifndef _WIN32
// A file-size limit (its signal ignored) stands in for a full disk; it binds
// the whole process, so the writing happens in a child.
TEST_F(ClassFilesTest, AFailedWriteIsReportedWithDiskFull)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would kill the child at the limit; ignored, it lets the write
        // fail with an error that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for 20 records, 3720 bytes, so the 21 pupils written below cannot fit.
        const rlimit limit{20 * 186, 20 * 186};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        DosFiles childFiles(native);
        {
            PupilRecordWriter writer;
            // The child leaves through _exit, which skips the fixture's destructors and the test
            // runner's own shutdown. Each exit code names the step that failed, since the parent
            // sees nothing else.
            if (writer.open(childFiles, "VOLL_RUR.NAM")) ::_exit(2);
            for (int p = 1; p <= 21; ++p) {
                if (writer.write({"Meier", "Hans", "120385"})) ::_exit(3);
            }
            // The writes above succeed because they only gather records; the full disk shows up at
            // close.
            if (writer.close() != Failure{err::diskFull, "VOLL_RUR.NAM"}) ::_exit(4);
        }
        if (childFiles.openCount() != 0) ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

// The conversion loop as the dialog drives it, without the screen.
void convertAll(testing::ConversionState& state, DosFiles& files, const std::string& datenPath)
{
    Result<DatenFile> daten = openDatenFile(files, datenPath);
    ASSERT_TRUE(daten);
    const Result<DirectoryScan> scan = readClassDirectory(state, *daten);
    ASSERT_TRUE(scan);
    for (int s = 1; s <= scan->classCount; ++s) {
        ClassEntry& entry = state.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(readPupilList(state, *daten, s));
        // A class without pupils leaves neither a header nor a name file.
        if (entry.pupilCount == 0) continue;
        replaceClassNameBlanks(entry);
        const std::string header = classHeaderFileName(entry.className);
        ASSERT_EQ(writeHeaderFile(files, header, entry.className, entry.pupilCount), testing::noFailure);
        PupilRecordWriter writer;
        ASSERT_EQ(writer.open(files, nameFileName(header)), testing::noFailure);
        for (int p = 1; p <= entry.pupilCount; ++p) {
            ASSERT_EQ(writer.write(readPupil(*daten, state.pupilTable[static_cast<std::size_t>(p)])), testing::noFailure);
        }
        ASSERT_EQ(writer.close(), testing::noFailure);
    }
}

// Maps file name to content, so two runs can be compared in one step whatever order the directory
// is listed in. The "RUR." filter leaves out the daten directory.
std::map<std::string, Bytes> classFilesIn(const std::string& directory)
{
    std::map<std::string, Bytes> found;
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        const std::string name = item.path().filename().string();
        if (name.find("RUR.") != std::string::npos) found[name] = fileBytes(item.path().string());
    }
    return found;
}

TEST_F(ClassFilesTest, ConvertingTwiceGivesTheSameFilesAndLeavesDatenAlone)
{
    std::vector<PupilSpec> many;
    for (int p = 1; p <= 41; ++p) many.push_back({"Kind" + std::to_string(p), "Vorname", "0203" + std::to_string(p + 50), {}});
    // The layout covers a name with an extra word, an empty class, a class above 40 pupils and a
    // class name with a blank inside.
    const testdata::DatenSpec layout{{{"5a   ", {{"Meier", "Hans", "120385", {}}, {"von", "Berg Anna", "  .  .", {}}}, {}},
                                    {"7a   ", {}, {}},
                                    {"8a   ", many, {}},
                                    {"10 B ", {{"G\x94rz", "J\x81rgen", "300684", {}}}, {}}},
                                   {}, {}};
    std::filesystem::create_directory("daten");
    ASSERT_TRUE(testdata::writeDaten("daten/DATEN", layout));
    // Setting the time back a year makes a later write to DATEN show up even if the file system
    // keeps coarse timestamps.
    const auto old = std::filesystem::last_write_time("daten/DATEN") - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time("daten/DATEN", old);
    const Bytes datenBefore = fileBytes("daten/DATEN");

    convertAll(state, files, "C:DATEN\\DATEN");
    const std::map<std::string, Bytes> first = classFilesIn(".");
    // A fresh state means the second run can differ only through the files the first one left
    // behind.
    state = testing::ConversionState{};
    convertAll(state, files, "C:DATEN\\DATEN");
    EXPECT_EQ(classFilesIn("."), first);

    std::vector<std::string> names;
    for (const auto& [name, bytes] : first) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"10_B_RUR.DAK", "10_B_RUR.NAM", "5a___RUR.DAK", "5a___RUR.NAM",
                                               "8a___RUR.DAK", "8a___RUR.NAM"}));
    EXPECT_EQ(first.at("5a___RUR.NAM").size(), 40u * 186);
    // The name is split at its blanks: "von" fills the surname field and "Berg" the first name,
    // while "Anna" does not appear in the record.
    EXPECT_EQ(recordOf(first.at("5a___RUR.NAM"), 2), pupilBytes("von" + std::string(17, ' '), "Berg" + std::string(11, ' '), "  .  ."));
    EXPECT_EQ(first.at("8a___RUR.NAM").size(), 41u * 186);
    EXPECT_EQ(first.at("10_B_RUR.DAK"), bytesOf("10_B_\r\n 1 \r\n"));

    EXPECT_EQ(fileBytes("daten/DATEN"), datenBefore);
    EXPECT_EQ(std::filesystem::last_write_time("daten/DATEN"), old);
}

}  // namespace
}  // namespace rur
