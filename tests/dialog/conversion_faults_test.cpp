// The whole conversion dialog on an in-memory host that fails its calls:
// each failure the host can give, at each call the conversion makes, shows
// its German message and never the completion screen, or, where the
// program rightly takes no notice, ends as a clean run does. DATEN stays
// as it was in every case.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/conversion_dialog.h"
#include "daten_builder/daten_builder.h"
#include "hostfs/host_errors.h"
#include "hostfs/memory_host.h"
#include "support/file_error_messages.h"
#include "support/recording_hold.h"
#include "support/scripted_device.h"
#include "support/screen_text.h"

namespace rur {
namespace {

using host::HostCall;
using host::InjectedFailure;
using host::MemoryHost;
using testdata::ClassSpec;
using testdata::DatenSpec;
using testdata::PupilSpec;
using testing::cellsText;

using Bytes = std::vector<std::uint8_t>;

std::string messageFor(ErrorNumber number)
{
    return testing::fileErrorMessage(number);
}

PupilSpec pupil(const std::string& surname, const std::string& firstName)
{
    PupilSpec made;
    made.surname = surname;
    made.firstName = firstName;
    return made;
}

// The typed directory and DATEN are spelled as on the disk, so that only
// the class files are looked up in a listing.
// Two classes; an old header file of the second stands in the current
// directory, so that emptying a file is a call of the run too.
DatenSpec twoClasses()
{
    DatenSpec layout;
    layout.classes.push_back(ClassSpec{"5a   ", {pupil("Meier", "Hans"), pupil("Schulz", "Anna")}, {}});
    layout.classes.push_back(ClassSpec{"6b   ", {pupil("Huber", "Eva")}, {}});
    return layout;
}

const Bytes oldHeader = {'o', 'l', 'd', 13, 10};

struct ConversionRun {
    MemoryHost host;
    testing::ScriptedDevice device;
    ProgramState state;
    TextConsole console{device, state.lastError};
    DosFiles files{host};
    testing::RecordingHold interruptions;
    Bytes daten = testdata::buildDaten(twoClasses());

    ConversionRun()
    {
        host.addDirectory("DATEN");
        host.addFile("DATEN/DATEN", daten);
        host.addFile("6b___RUR.DAK", oldHeader);
        device.keepFrames = true;
        console.setColours(state.colours.textFg, state.colours.textBg);
        // The path, a key at each information screen, then keys for the
        // polls before each class and for a message.
        device.type("DATEN\r").type("xx").type("xxxx");
    }

    void convert() { runConversion(state, console, files, interruptions); }

    bool completionShown() const { return cellsText(console, 10, 10, 24) == "Sie können nun "; }

    // The messages shown on row 24, in order, each once.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> seen;
        for (const ScreenBuffer& frame : device.frames) {
            if (cellsText(frame, 24, 72, 79) != " Taste! ") continue;
            std::string text = cellsText(frame, 24, 2, 70);
            text.erase(text.find_last_not_of(' ') + 1);
            text.erase(0, text.find_first_not_of(' '));
            // The information screens wait with "Taste!" alone.
            if (text != "Taste!" && (seen.empty() || seen.back() != text)) seen.push_back(text);
        }
        return seen;
    }

    // The class files in the current directory with their bytes.
    std::map<std::string, Bytes> classFiles() const
    {
        std::map<std::string, Bytes> found;
        for (const std::string& name : host.names(".")) {
            if (const auto bytes = host.fileBytes(name)) found[name] = *bytes;
        }
        return found;
    }
};

std::map<std::string, Bytes> cleanRunFiles()
{
    ConversionRun clean;
    clean.convert();
    EXPECT_TRUE(clean.completionShown());
    return clean.classFiles();
}

struct Row {
    const char* what;
    HostCall call;
    const char* path;
    int occurrence;  // of the calls on that path; 0 every one
    bool reported;   // false: the run ends as a clean one
};

// The calls of the run: DATEN is opened three times (the test that it is
// there, the scan, the class pass).
const Row rows[] = {
    {"looking at DATEN for the scan", HostCall::statPath, "DATEN/DATEN", 2, true},
    {"opening DATEN for the scan", HostCall::open, "DATEN/DATEN", 2, true},
    {"checking DATEN for the scan", HostCall::stat, "DATEN/DATEN", 2, true},
    {"reading the class directory", HostCall::readAt, "DATEN/DATEN", 0, true},
    {"looking at DATEN again", HostCall::statPath, "DATEN/DATEN", 3, true},
    {"opening DATEN again", HostCall::open, "DATEN/DATEN", 3, true},
    {"checking DATEN again", HostCall::stat, "DATEN/DATEN", 3, true},
    {"closing DATEN after the scan", HostCall::close, "DATEN/DATEN", 2, false},
    {"opening a header file", HostCall::open, "5a___RUR.DAK", 0, true},
    {"checking a header file", HostCall::stat, "5a___RUR.DAK", 0, true},
    {"emptying an old header file", HostCall::truncate, "6b___RUR.DAK", 0, true},
    {"writing a header file", HostCall::writeAt, "5a___RUR.DAK", 0, true},
    {"closing a header file", HostCall::close, "5a___RUR.DAK", 0, true},
    {"opening a name file", HostCall::open, "5a___RUR.NAM", 0, true},
    {"checking a name file", HostCall::stat, "5a___RUR.NAM", 0, true},
    {"writing a name file", HostCall::writeAt, "5a___RUR.NAM", 0, true},
    {"closing a name file", HostCall::close, "5a___RUR.NAM", 0, true},
    {"listing the current directory", HostCall::listDirectory, "", 0, false},
    {"looking at a name", HostCall::pathKind, "", 0, false},
};

TEST(ConversionFaultsTest, EveryHostFailureAtEveryCallShowsItsMessageOrGoesUnnoticed)
{
    const std::map<std::string, Bytes> clean = cleanRunFiles();
    ASSERT_EQ(clean.size(), 4u);

    // Every code the error table names, and one it does not (53 when
    // opening, 57 when moving bytes).
    std::vector<HostErrorMapping> failures(hostErrorTable().begin(), hostErrorTable().end());
    failures.push_back({MemoryHost::unknownCode, 0});
    for (const Row& row : rows) {
        for (const HostErrorMapping& failure : failures) {
            SCOPED_TRACE(std::string(row.what) + ", host error " + std::to_string(failure.hostError));
            ConversionRun run;
            run.host.inject(InjectedFailure{row.call, row.path, row.occurrence, failure.hostError});
            run.convert();

            if (row.reported) {
                ErrorNumber expected = failure.errorNumber;
                if (expected == 0) {
                    const bool opening =
                        row.call == HostCall::open || row.call == HostCall::stat || row.call == HostCall::statPath;
                    expected = opening ? err::fileNotFound : err::deviceIoError;
                }
                EXPECT_EQ(run.messages(), std::vector<std::string>{messageFor(expected)});
                EXPECT_FALSE(run.completionShown());
                // No header made in this run is left empty or without its name file.
                const std::map<std::string, Bytes> files = run.classFiles();
                for (const auto& [name, bytes] : files) {
                    if (!name.ends_with("RUR.DAK") || name == "6b___RUR.DAK") continue;
                    EXPECT_TRUE(files.contains(name.substr(0, name.size() - 3) + "NAM")) << name;
                    EXPECT_FALSE(bytes.empty()) << name;
                }
            } else {
                EXPECT_EQ(run.messages(), std::vector<std::string>{});
                EXPECT_TRUE(run.completionShown());
                EXPECT_EQ(run.classFiles(), clean);
            }
            EXPECT_EQ(run.host.fileBytes("DATEN/DATEN"), run.daten);
            EXPECT_EQ(run.host.openFiles(), 0);
            EXPECT_EQ(run.state.lastError, err::none);
        }
    }
}

TEST(ConversionFaultsTest, InterruptedCallsAndWritesInPiecesGiveTheFilesOfACleanRun)
{
    const std::map<std::string, Bytes> clean = cleanRunFiles();
    for (const HostCall call : {HostCall::open, HostCall::readAt, HostCall::writeAt, HostCall::truncate,
                                HostCall::stat}) {
        for (const int occurrence : {1, 2, 3, 5, 8}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(call)) + " interrupted at " + std::to_string(occurrence));
            ConversionRun run;
            run.host.inject(InjectedFailure{call, "", occurrence, MemoryHost::interruption});
            run.convert();
            EXPECT_EQ(run.messages(), std::vector<std::string>{});
            EXPECT_TRUE(run.completionShown());
            EXPECT_EQ(run.classFiles(), clean);
        }
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{186}, std::size_t{4000}}) {
        for (const bool reads : {false, true}) {
            SCOPED_TRACE(std::string(reads ? "reads" : "writes") + " of at most " + std::to_string(piece) + " bytes");
            ConversionRun run;
            if (reads) {
                run.host.limitReadsTo(piece);
            } else {
                run.host.limitWritesTo(piece);
            }
            run.convert();
            EXPECT_TRUE(run.completionShown());
            EXPECT_EQ(run.classFiles(), clean);
        }
    }
}

// A class that fails takes back the class files this run created for it, so
// that no empty header and no header without its name file is left for the
// grading program; the files of the classes before stay whole, and a file
// that was there before (the old 6b header) stays as the failed write left it.
TEST(ConversionFaultsTest, ADiskThatFillsUpShowsDiskFullWithTheFilesBeforeWhole)
{
    const std::map<std::string, Bytes> clean = cleanRunFiles();
    const std::size_t headerBytes = clean.at("5a___RUR.DAK").size();
    const std::size_t nameBytes = clean.at("5a___RUR.NAM").size();
    const Bytes& header6b = clean.at("6b___RUR.DAK");
    const auto firstOf = [](const Bytes& bytes, std::size_t count) {
        return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    };
    // (room on the disk, class files afterwards)
    struct Room {
        std::uint64_t bytes;
        std::map<std::string, Bytes> left;
    };
    const std::map<std::string, Bytes> class5a = {{"5a___RUR.DAK", clean.at("5a___RUR.DAK")},
                                                  {"5a___RUR.NAM", clean.at("5a___RUR.NAM")}};
    const auto with6b = [&](Bytes header) {
        std::map<std::string, Bytes> files = class5a;
        files["6b___RUR.DAK"] = std::move(header);
        return files;
    };
    const Room rooms[] = {
        {0, {{"6b___RUR.DAK", oldHeader}}},
        {headerBytes - 1, {{"6b___RUR.DAK", oldHeader}}},
        {headerBytes + 7, {{"6b___RUR.DAK", oldHeader}}},
        {headerBytes + nameBytes, with6b({})},
        {headerBytes + nameBytes + 8, with6b(firstOf(header6b, 8))},
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.bytes);
        ConversionRun run;
        run.host.diskFullAfter(room.bytes);
        run.convert();
        EXPECT_EQ(run.messages(), std::vector<std::string>{"Diskette bzw. Festplatte voll!"});
        EXPECT_FALSE(run.completionShown());
        EXPECT_EQ(run.classFiles(), room.left);
        EXPECT_EQ(run.host.bytesWritten(), room.bytes);
        EXPECT_EQ(run.host.fileBytes("DATEN/DATEN"), run.daten);
    }
}

// A file made for a failed class that cannot be removed stays, and the user
// reads the one message of the failure.
TEST(ConversionFaultsTest, AFileThatCannotBeTakenBackChangesNothingElse)
{
    ConversionRun run;
    run.host.diskFullAfter(0);
    run.host.inject({HostCall::removeFile, "", 0, MemoryHost::codeFor(err::deviceIoError)});
    run.convert();
    EXPECT_EQ(run.messages(), std::vector<std::string>{"Diskette bzw. Festplatte voll!"});
    const std::map<std::string, Bytes> left = {{"5a___RUR.DAK", {}}, {"6b___RUR.DAK", oldHeader}};
    EXPECT_EQ(run.classFiles(), left);
    EXPECT_EQ(run.host.calls(HostCall::removeFile), 1);
    EXPECT_EQ(run.host.openFiles(), 0);
    EXPECT_EQ(run.state.lastError, err::none);
}

// The class files hold the pupils of DATEN: a new one is never more
// readable by group and others than DATEN, and always the owner's to read
// and write again (a read-only DATEN from a diskette allows a second run).
// The umask applies on top; a class file that was there keeps its own.
TEST(ConversionFaultsTest, NewClassFilesAreNoMoreReadableThanDaten)
{
    struct Case {
        std::uint32_t daten;
        std::uint32_t umask;
        std::uint32_t classFiles;
    };
    const Case cases[] = {
        {0600, 022, 0600}, {0640, 022, 0640}, {0444, 022, 0644}, {0666, 022, 0644},
        {0604, 0, 0604},   {0666, 0, 0666},   {0644, 077, 0600}, {0400, 0, 0600},
    };
    for (const Case& c : cases) {
        std::ostringstream trace;
        trace << std::oct << "DATEN " << c.daten << ", umask " << c.umask;
        SCOPED_TRACE(trace.str());
        ConversionRun run;
        run.host.setPermissions("DATEN/DATEN", c.daten);
        run.host.setPermissions("6b___RUR.DAK", 0660);
        run.host.setUmask(c.umask);
        run.convert();
        ASSERT_TRUE(run.completionShown());
        for (const char* name : {"5a___RUR.DAK", "5a___RUR.NAM", "6b___RUR.NAM"}) {
            EXPECT_EQ(run.host.permissions(name), c.classFiles) << name;
        }
        EXPECT_EQ(run.host.permissions("6b___RUR.DAK"), 0660u);
    }
}

// Another user planted a class file of 5a, empty and writable by all: the
// class is refused with the message of a refused access, the planted file
// stays as it was, and the header made for the class before its name file
// was refused is taken back.
TEST(ConversionFaultsTest, ClassFilesOfAnotherUserAreNeverWritten)
{
    for (const char* planted : {"5a___RUR.DAK", "5a___RUR.NAM"}) {
        SCOPED_TRACE(planted);
        ConversionRun run;
        run.host.addFile(planted, {});
        run.host.giveToAnotherUser(planted);
        run.host.setPermissions(planted, 0666);
        run.convert();
        EXPECT_EQ(run.messages(), std::vector<std::string>{"Suchweg nicht gefunden!"});
        EXPECT_FALSE(run.completionShown());
        EXPECT_EQ(run.host.permissions(planted), 0666u);
        // Nothing of the class is left, nor written of the class after it.
        const std::map<std::string, Bytes> expected = {{planted, {}}, {"6b___RUR.DAK", oldHeader}};
        EXPECT_EQ(run.classFiles(), expected);
    }
}

// What the host is asked for in a conversion of many classes: the current
// directory listed once, each class file opened once and written in one
// write, DATEN read a block at a time.
TEST(ConversionHostCalls, EachDirectoryListedOnceEachClassFileOpenedAndWrittenOnce)
{
    DatenSpec layout;
    for (int c = 0; c < 30; ++c) {
        std::vector<PupilSpec> pupils;
        for (int p = 0; p <= c % 5; ++p) pupils.push_back(pupil("Kind" + std::to_string(p), "Vor"));
        layout.classes.push_back(ClassSpec{"K" + std::to_string(10 + c) + "  ", pupils, {}});
    }
    // POSIX: the current directory and DATEN's once when the typed name is
    // looked up in every spelling (DATEN's second opening finds the same
    // entry again), and the current directory once more for all class
    // files. Windows finds names whatever their case itself: nothing is
    // listed.
    for (const auto& [style, listings] : {std::pair{host::PathStyle::posix, 3}, std::pair{host::PathStyle::windows, 0}}) {
        SCOPED_TRACE(listings);
        ConversionRun run;
        run.host.setPathStyle(style);
        run.daten = testdata::buildDaten(layout);
        run.host.addFile("DATEN/DATEN", run.daten);
        run.host.resetCounts();
        run.convert();
        ASSERT_TRUE(run.completionShown());
        EXPECT_EQ(run.classFiles().size(), 2u * 30 + 1);  // and the old 6b header
        EXPECT_EQ(run.host.calls(HostCall::listDirectory), listings);
        EXPECT_EQ(run.host.calls(HostCall::open), 3 + 2 * 30);
        EXPECT_EQ(run.host.calls(HostCall::writeAt), 2 * 30);
        EXPECT_EQ(run.host.calls(HostCall::close), 3 + 2 * 30);
        // DATEN is shorter than a block: one read in each of its two passes.
        ASSERT_LT(run.daten.size(), 65536u);
        EXPECT_EQ(run.host.calls(HostCall::readAt), 2);
    }
}

// A name file on a slow disk takes a while to write: the user sees the
// class's pupils listed before it, not only once the next class begins.
TEST(ConversionScreen, EveryPupilOfAClassIsOnTheTerminalBeforeItsNameFileIsWritten)
{
    ConversionRun run;
    std::vector<std::string> shownAtWrite;
    run.host.beforeCall = [&](HostCall call, const std::string& path) {
        if (call != HostCall::writeAt || !path.ends_with("RUR.NAM")) return;
        std::string list;
        for (int row = 8; row <= 18; ++row) list += cellsText(run.device.lastPresented, row, 1, 80) + "\n";
        shownAtWrite.push_back(list);
    };
    run.convert();
    ASSERT_TRUE(run.completionShown());
    ASSERT_EQ(shownAtWrite.size(), 2u);
    EXPECT_NE(shownAtWrite[0].find("5a___ Hans Meier"), std::string::npos) << shownAtWrite[0];
    EXPECT_NE(shownAtWrite[0].find("5a___ Anna Schulz"), std::string::npos) << shownAtWrite[0];
    EXPECT_NE(shownAtWrite[1].find("6b___ Eva Huber"), std::string::npos) << shownAtWrite[1];
}

}  // namespace
}  // namespace rur
