/*
 * Tests the reader for DATEN, a file of 255-byte records that lists school classes, their pupils
 * and each pupil's name and birth date. A test describes a file as a DatenSpec, the fixture writes
 * it to a scratch directory and opens it, and the reader's answers are compared with that layout.
 * Control follows the file's own chain: the directory scan fills state.classTable, a class's entry
 * there leads to its pupil list in state.pupilTable, and a pupil reference leads to the name
 * record. The scan therefore has to run before a list is read. Much of the checking concerns the
 * edges: end markers, table limits, records past the end of the file and record numbers below 1.
 */
#include "convert/daten_reader.h"
#include "hostfs/native/native_host.h"

#include <gtest/gtest.h>

#include "daten_builder/daten_builder.h"
#include "daten_builder/scratch_directory.h"
#include "support/conversion_state.h"
#include "support/failures.h"

namespace rur {
namespace {

using testdata::ClassSpec;
using testdata::DatenSpec;
using testdata::PupilSpec;
using testdata::refTo;
using testdata::textAt;

// Pads the number with k to the five characters of a class name, so class 1 is "1kkkk" and class
// 12 is "12kkk". The names differ and hold no blanks, which lets a shifted or swapped entry show
// up. The padding length is unsigned, so count must stay below 100000.
std::vector<ClassSpec> classesNamed(int count)
{
    std::vector<ClassSpec> classes;
    for (int c = 1; c <= count; ++c) {
        const std::string number = std::to_string(c);
        classes.push_back({number + std::string(5 - number.size(), 'k'), {{"Kind", "Nr" + number, "010180", {}}}, {}});
    }
    return classes;
}

// The p % 10 keeps the birth date at six characters however many pupils are asked for: pupil 1
// gets "010110", pupil 10 gets "010100".
std::vector<PupilSpec> pupilsNamed(int count)
{
    std::vector<PupilSpec> pupils;
    for (int p = 1; p <= count; ++p) pupils.push_back({"Name" + std::to_string(p), "Vor", "0101" + std::to_string(p % 10) + "0", {}});
    return pupils;
}

// Member order matters here: path is built from scratch and files from native, and members are
// initialised in the order they are declared.
class DatenReaderTest : public ::testing::Test {
protected:
    testdata::ScratchDirectory scratch;
    testing::ConversionState state;
    host::NativeHost native;
    DosFiles files{native};
    const std::string path = scratch / "DATEN";

    // Writes the layout over any earlier DATEN at the same path, so a test can call this once per
    // case. The checks are EXPECT because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    DatenFile open(const DatenSpec& layout)
    {
        EXPECT_TRUE(testdata::writeDaten(path, layout));
        Result<DatenFile> daten = openDatenFile(files, path);
        EXPECT_EQ(daten.error(), testing::noFailure);
        return std::move(*daten);
    }

    // How many classes the scan found; -1 when it failed.
    int classCount(DatenFile& daten)
    {
        const Result<DirectoryScan> scan = readClassDirectory(state, daten);
        EXPECT_EQ(scan.error(), testing::noFailure);
        return scan ? scan->classCount : -1;
    }
};

struct DirectoryCase {
    const char* what;
    // The third part of the layout is the file length in bytes. Left as {} the file keeps its full
    // length, while 0 makes it empty.
    DatenSpec layout;
    int expectedCount;
    // True when the file lists more classes than the 50 the table takes: 50 classes give false, 51
    // give true, and the count is 50 both times.
    bool expectedLeftOut;
};

TEST_F(DatenReaderTest, TheDirectoryEndsAtTheFirstEntryMarkedBlank)
{
    // Directory entries start in record 2, take 8 bytes each and fill 31 to a record, so the 32nd
    // is the first in record 3. The third entry has its name at offsets 16 to 20 and its reference
    // at 21 and 22. A blank in the first reference byte ends the directory, whatever the name
    // says: a blank at offset 21 leaves 2 classes out of 5.
    const DirectoryCase cases[] = {
        {"no classes", {}, 0, false},
        {"three classes", {classesNamed(3), {}, {}}, 3, false},
        {"marker at record 3, entry 0", {classesNamed(31), {}, {}}, 31, false},
        {"across records", {classesNamed(32), {}, {}}, 32, false},
        {"marker with a name", {classesNamed(3), {textAt(2, 24, "7x  Q")}, {}}, 3, false},
        {"marker inside", {classesNamed(5), {textAt(2, 21, " ")}, {}}, 2, false},
        {"exactly fifty", {classesNamed(50), {}, {}}, 50, false},
        {"fifty-one", {classesNamed(51), {}, {}}, 50, true},
        {"ninety", {classesNamed(90), {}, {}}, 50, true},
        // The end of the file ends the directory: zeros past it are no classes.
        {"empty file", {{}, {}, 0}, 0, false},
        {"shorter than one record", {classesNamed(3), {}, 100}, 0, false},
        {"cut before the third entry's marker byte", {classesNamed(3), {}, 255 + 21}, 2, false},
        {"cut just after the third entry's reference", {classesNamed(3), {}, 255 + 23}, 3, false},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        DatenFile daten = open(c.layout);
        // The fixture lives through all the cases, so without a fresh state the entries of a
        // longer directory would still be in the table for a shorter one.
        state = testing::ConversionState{};
        const Result<DirectoryScan> found = readClassDirectory(state, daten);
        ASSERT_EQ(found.error(), testing::noFailure);
        const DirectoryScan& scan = *found;
        EXPECT_EQ(scan.classCount, c.expectedCount);
        EXPECT_EQ(scan.entriesLeftOut, c.expectedLeftOut);
        // The class table counts from 1, the layout's vector from 0.
        for (int i = 1; i <= scan.classCount; ++i) {
            const auto index = static_cast<std::size_t>(i - 1);
            const ClassEntry& entry = state.classTable[static_cast<std::size_t>(i)];
            EXPECT_EQ(entry.className, c.layout.classes[index].name) << "class " << i;
            EXPECT_EQ(entry.classRef, refTo(testdata::classRecordNumber(c.layout, index))) << "class " << i;
        }
    }
}

// Trailing blanks and bytes above 127 must come through unchanged. The first reference bytes are
// chosen around the end marker: 0 is not an end, and 31 is the last value below the blank, 32.
TEST_F(DatenReaderTest, DirectoryBytesAreTakenAsStored)
{
    // The literal is split after \x8e because b is a hex digit and would otherwise be taken into
    // the escape.
    DatenSpec layout{{{"10 B ", {}, RecordRef{0, 200}}, {"\x8e" "b\x81 \xE1", {}, RecordRef{31, 60}}}, {}, {}};
    DatenFile daten = open(layout);
    ASSERT_EQ(classCount(daten), 2);
    EXPECT_EQ(state.classTable[1].className, "10 B ");
    EXPECT_EQ(state.classTable[1].classRef, (RecordRef{0, 200}));
    EXPECT_EQ(state.classTable[2].className, "\x8e" "b\x81 \xE1");
    EXPECT_EQ(state.classTable[2].classRef, (RecordRef{31, 60}));
}

TEST_F(DatenReaderTest, AFailedDirectoryReadStopsTheScanWithItsNumber)
{
    DatenFile daten = open({classesNamed(3), {}, {}});
    // Closes the file underneath the open DatenFile, so the next read has to fail.
    files.closeAll();
    const Result<DirectoryScan> scan = readClassDirectory(state, daten);
    EXPECT_FALSE(scan);
    EXPECT_NE(scan.failure().number, err::none);
    EXPECT_EQ(scan.failure().dosName, path);
}

// The number is 30 * high + low - 29: {2, 5} gives 60 + 5 - 29 = 36. Small references fall to 0 or
// below, down to -29 for {0, 0}, so the result must be signed. The largest, 7876, fits in 16 bits.
TEST(RecordNumbers, TwoBytesNameARecord)
{
    struct Case {
        RecordRef ref;
        std::int16_t number;
    };
    const Case cases[] = {{{1, 1}, 2}, {{1, 30}, 31}, {{2, 5}, 36}, {{0, 0}, -29}, {{0, 29}, 0}, {{255, 255}, 7876}};
    for (const Case& c : cases) EXPECT_EQ(recordNumber(c.ref), c.number) << int{c.ref.high} << "/" << int{c.ref.low};
}

TEST_F(DatenReaderTest, AReferenceReadsTheRecordItNames)
{
    // Record 2 is file bytes 255 to 509; record 36 starts at byte 8925.
    DatenSpec layout;
    layout.overrides = {textAt(2, 6, "Zwei Eins "), textAt(36, 6, "Sechs Dreissig "), textAt(36, 59, "360036")};
    DatenFile daten = open(layout);
    const PupilData two = readPupil(daten, {1, 1});
    EXPECT_EQ(two.surname, "Zwei");
    EXPECT_EQ(two.firstName, "Eins");
    const PupilData thirtySix = readPupil(daten, {2, 5});
    EXPECT_EQ(thirtySix.surname, "Sechs");
    EXPECT_EQ(thirtySix.firstName, "Dreissig");
    EXPECT_EQ(thirtySix.birthDate, "360036");
    // readPupil returns no failure of its own, so the same record is read again to see whether the
    // read succeeds. Other tests here do likewise after readPupilList.
    EXPECT_EQ(daten.readRecord(2), testing::noFailure);
    EXPECT_EQ(daten.readRecord(36), testing::noFailure);
}

struct ListCase {
    const char* what;
    ClassSpec theClass;
    std::vector<testdata::ByteOverride> overrides;
    int expectedCount;
};

// References in a class record stand 4 bytes apart from offset 62, so the second is at 66 and the
// 41st at 222. A blank as the first byte of a group ends the list.
TEST_F(DatenReaderTest, APupilListEndsAtItsMarkerOrAfterFortyOneGroups)
{
    // The first class record of a built file comes straight after the directory, which lets the
    // overrides below address it by number.
    const int classRecord = testdata::directoryLastRecord + 1;
    const ListCase cases[] = {
        {"no pupils", {"7a   ", {}, {}}, {}, 0},
        {"three pupils", {"5a   ", pupilsNamed(3), {}}, {}, 3},
        {"forty", {"5b   ", pupilsNamed(40), {}}, {}, 40},
        // The 42nd position at offset 226 is never looked at.
        {"forty-one, no marker", {"8a   ", pupilsNamed(41), {}}, {{classRecord, 226, {3, 3, 0, 0}}}, 41},
        {"marker after one", {"6c   ", pupilsNamed(4), {}}, {{classRecord, 66, {32, 7}}}, 1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DatenSpec layout{{c.theClass}, c.overrides, {}};
        DatenFile daten = open(layout);
        state = testing::ConversionState{};
        // readPupilList is given only the class number and finds the record through the class
        // table, so the scan must come first.
        ASSERT_EQ(classCount(daten), 1);
        EXPECT_EQ(readPupilList(state, daten, 1), c.expectedCount);
        for (int p = 1; p <= c.expectedCount; ++p) {
            EXPECT_EQ(state.pupilTable[static_cast<std::size_t>(p)],
                      refTo(testdata::pupilRecordNumber(layout, 0, static_cast<std::size_t>(p - 1))))
                << "pupil " << p;
        }
        EXPECT_EQ(daten.readRecord(recordNumber(state.classTable[1].classRef)), testing::noFailure);
    }
}

// A record past the end reads as zeros without a failure. Zero is not the blank that ends a list,
// so only the limit of 41 stops it.
TEST_F(DatenReaderTest, AClassRecordBeyondTheEndIsZerosAndListsFortyOneBadReferences)
{
    DatenFile daten = open({{{"9z   ", {}, refTo(5000)}}, {}, {}});
    ASSERT_EQ(classCount(daten), 1);
    EXPECT_EQ(readPupilList(state, daten, 1), 41);
    EXPECT_EQ(state.pupilTable[41], (RecordRef{0, 0}));
    EXPECT_EQ(daten.readRecord(recordNumber(state.classTable[1].classRef)), testing::noFailure);
}

// Reference {0, 0} gives record -29, which is refused. Class 1 is read first so that its three
// pupils are there to be wrongly reported again if the refusal were ignored.
TEST_F(DatenReaderTest, AnUnreadableClassRecordHasNoPupilsInsteadOfThePreviousOnes)
{
    DatenFile daten = open({{{"5a   ", pupilsNamed(3), {}}, {"5b   ", pupilsNamed(2), RecordRef{0, 0}}}, {}, {}});
    ASSERT_EQ(classCount(daten), 2);
    ASSERT_EQ(readPupilList(state, daten, 1), 3);
    EXPECT_EQ(readPupilList(state, daten, 2), 0);
    EXPECT_EQ(daten.readRecord(recordNumber(state.classTable[2].classRef)), (Failure{err::badRecordNumber, path}));
}

struct SplitCase {
    const char* what;
    std::string nameText;
    std::string surname;
    std::string firstName;
    std::string birthDate;
};

// The name text runs from offset 6 to the record's end at 254, 249 bytes, and the birth date lies
// inside it at 59 to 64. A text longer than 53 characters therefore overwrites the date, and the
// search for blanks does not stop there: 53 letters L run on into "120385" as one surname. With
// two blanks in a row the first name is empty.
TEST_F(DatenReaderTest, TheNameTextSplitsAtItsFirstTwoBlanks)
{
    const SplitCase cases[] = {
        {"plain", "Meier Hans", "Meier", "Hans", "120385"},
        {"two blanks between", "Meier  Hans", "Meier", "", "120385"},
        {"blank inside the surname", "von Berg Anna", "von", "Berg", "120385"},
        {"second first name", "Huber Anna Maria", "Huber", "Anna", "120385"},
        {"one leading blank", " Hans", "", "Hans", "120385"},
        {"two leading blanks", "  Hans", "", "", "120385"},
        {"umlauts", "G\x94rz J\x81rgen", "G\x94rz", "J\x81rgen", "120385"},
        {"blank only past the birth date", std::string(53, 'L'), std::string(53, 'L') + "120385", "", "120385"},
        {"no second blank", "Meier " + std::string(243, 'H'), "Meier", std::string(243, 'H'), "HHHHHH"},
        {"no blank at all", std::string(249, 'M'), std::string(249, 'M'), "", "MMMMMM"},
        {"first blank at the last offset", std::string(248, 'M') + " ", std::string(248, 'M'), "", "MMMMMM"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The surname and first name stay empty because the fourth value supplies the whole name
        // text.
        const DatenSpec layout{{{"5a   ", {{"", "", "120385", c.nameText}}, {}}}, {}, {}};
        DatenFile daten = open(layout);
        const PupilData pupil = readPupil(daten, refTo(testdata::pupilRecordNumber(layout, 0, 0)));
        EXPECT_EQ(pupil.surname, c.surname);
        EXPECT_EQ(pupil.firstName, c.firstName);
        EXPECT_EQ(pupil.birthDate, c.birthDate);
    }
}

TEST_F(DatenReaderTest, TheBirthDateIsCopiedByteForByte)
{
    // The last value starts with a zero byte, so its length of 6 is given; without it the string
    // would end up empty. Its literal is split where a or 9 would be read as part of the hex
    // escape before it.
    for (const std::string& birthDate : {std::string("120385"), std::string("      "), std::string("1.3.85"),
                                        std::string("\0\xff" "a \xE1" "9", 6)}) {
        const DatenSpec layout{{{"5a   ", {{"Meier", "Hans", birthDate, {}}}, {}}}, {}, {}};
        DatenFile daten = open(layout);
        EXPECT_EQ(readPupil(daten, refTo(testdata::pupilRecordNumber(layout, 0, 0))).birthDate, birthDate);
    }
}

// Zeros contain no blank to split at, so the surname takes all 249 bytes. This counts as a
// successful read, unlike a record number below 1.
TEST_F(DatenReaderTest, APupilRecordBeyondTheEndReadsAsZeros)
{
    DatenFile daten = open({});
    const PupilData pupil = readPupil(daten, refTo(3000));
    EXPECT_EQ(pupil.surname, std::string(249, '\0'));
    EXPECT_EQ(pupil.firstName, "");
    EXPECT_EQ(pupil.birthDate, std::string(6, '\0'));
    EXPECT_EQ(daten.readRecord(recordNumber(refTo(3000))), testing::noFailure);
}

TEST_F(DatenReaderTest, AnUnreadablePupilRecordGivesEmptyNamesInsteadOfThePreviousPupil)
{
    const DatenSpec layout{{{"5a   ", {{"Meier", "Hans", "120385", {}}}, {}}}, {}, {}};
    DatenFile daten = open(layout);
    // Puts a real pupil in the buffer first, so that names left over from it would be noticed
    // below.
    ASSERT_EQ(readPupil(daten, refTo(testdata::pupilRecordNumber(layout, 0, 0))).surname, "Meier");
    const PupilData pupil = readPupil(daten, {0, 0});
    EXPECT_EQ(daten.readRecord(recordNumber({0, 0})), (Failure{err::badRecordNumber, path}));
    EXPECT_EQ(pupil.surname, "");
    EXPECT_EQ(pupil.firstName, "");
    // The birth date of an unreadable record is six blanks, not an empty string, so it keeps its
    // width.
    EXPECT_EQ(pupil.birthDate, "      ");
}

// Because a refused read keeps the earlier record in the buffer, a caller has to look at the
// returned failure before using the bytes.
TEST_F(DatenReaderTest, ARecordNumberBelowOneLeavesTheBufferAlone)
{
    DatenFile daten = open({classesNamed(2), {}, {}});
    ASSERT_EQ(daten.readRecord(2), testing::noFailure);
    const auto before = daten.buffer();
    EXPECT_EQ(daten.readRecord(0), (Failure{err::badRecordNumber, path}));
    EXPECT_EQ(daten.buffer(), before);
}

// Calls openDatenFile directly, since the fixture's open would write the file first.
TEST_F(DatenReaderTest, AMissingDatenIsNotCreated)
{
    EXPECT_EQ(openDatenFile(files, path).failure(), (Failure{err::fileNotFound, path}));
    EXPECT_FALSE(testdata::fileExists(scratch / "DATEN"));
}

}  // namespace
}  // namespace rur
