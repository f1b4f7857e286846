/*
 * Runs the batch conversion on generated school data and checks the files, the printed lines, the
 * error texts and the calls made to the host. The fixture gives a test its own scratch directory,
 * with the source in daten and separate output directories for the batch and the dialog. batch()
 * and dialog() each work from their own output directory, so the same typed path leads both to the
 * source and their results can be compared. The last test uses a host in memory instead, because
 * it counts directory listings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/conversion_dialog.h"
#include "daten_builder/daten_builder.h"
#include "daten_builder/scratch_directory.h"
#include "hostfs/memory_host.h"
#include "hostfs/native/native_host.h"
#include "convert/batch_conversion.h"
#include "support/recording_hold.h"
#include "support/scripted_device.h"

namespace rur {
namespace {

using testdata::ClassSpec;
using testdata::DatenSpec;
using testdata::fileBytes;
using testdata::PupilSpec;

std::vector<PupilSpec> pupils(int count, int first)
{
    std::vector<PupilSpec> list;
    // The numbers start at first, so pupils(41, 1) gives Kind1 to Kind41.
    for (int p = first; p < first + count; ++p) list.push_back({"Kind" + std::to_string(p), "Vor", "010101", {}});
    return list;
}

// Umlauts in names and in a class name, a class without pupils, a class
// name with blanks, a full class and a name longer than its field.
DatenSpec mixedSchool()
{
    DatenSpec layout;
    layout.classes.push_back({"5a   ", {{"Gr\x81n", "J\x94rg", "311289", {}}, {"Meier", "Hans", "120389", {}}}, {}});
    // Without pupils this class gets no files and no printed line, so four classes give three
    // lines and six files.
    layout.classes.push_back({"7c   ", {}, {}});
    layout.classes.push_back({"10 B ", pupils(41, 1), {}});
    // The literal is split because b is a hex digit and would otherwise be taken into the escape
    // before it.
    layout.classes.push_back({"\x9A" "bg  ", {{"Vogelsangwiesgrundmoos", "Maximiliane-Sophie", "010203", {}}}, {}});
    return layout;
}

struct BatchRun {
    ConversionOutcome outcome;
    std::string out;
    std::string errors;
};

std::vector<std::string> filesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        if (item.is_regular_file()) names.push_back(item.path().filename().string());
    }
    // Directory iteration has no fixed order, and the lists of two directories are compared
    // element by element.
    std::sort(names.begin(), names.end());
    return names;
}

class BatchConversionTest : public ::testing::Test {
protected:
    testdata::ScratchDirectory scratch;
    testing::RecordingHold interruptions;

    void SetUp() override
    {
        std::filesystem::create_directory(scratch / "daten");
        std::filesystem::create_directory(scratch / "batch");
        std::filesystem::create_directory(scratch / "dialog");
    }

    void writeDaten(const DatenSpec& layout) { ASSERT_TRUE(testdata::writeDaten(scratch / "daten/DATEN", layout)); }

    BatchRun batch(const std::string& typedPath)
    {
        // Output goes to the current directory, so this decides where the files land and what a
        // typed ../daten refers to.
        testdata::WorkingDirectory cwd(scratch / "batch");
        ProgramState state;
        host::NativeHost native;
        DosFiles files(native);
        std::ostringstream out;
        std::ostringstream errors;
        const ConversionOutcome outcome = runBatchConversion(state, files, interruptions, typedPath, out, errors);
        // Checked after failed runs as well as completed ones: no file may be left open either
        // way.
        EXPECT_EQ(files.openCount(), 0);
        return {outcome, out.str(), errors.str()};
    }

    ConversionOutcome dialog(const std::string& typedPath)
    {
        testdata::WorkingDirectory cwd(scratch / "dialog");
        testing::ScriptedDevice device;
        ProgramState state;
        TextConsole console(device, state.lastError);
        host::NativeHost native;
        DosFiles files(native);
        // The path with Enter and two further keys are queued before the run, since nothing can be
        // typed once it has started.
        device.type(typedPath + "\r").type("xx");
        return runConversion(state, console, files, interruptions);
    }
};

TEST_F(BatchConversionTest, WritesTheSameBytesAsTheDialogAndOneLinePerClass)
{
    writeDaten(mixedSchool());
    // The dialog's files are the yardstick here: the batch run has to produce the same names and
    // bytes.
    EXPECT_EQ(dialog("../daten"), ConversionOutcome::completed);
    const BatchRun run = batch("../daten");

    EXPECT_EQ(run.outcome, ConversionOutcome::completed);
    // Blanks in a class name become underscores, and the name is printed in UTF-8: byte 0x9A comes
    // out as Ü. The second column is the number of pupils.
    EXPECT_EQ(run.out,
              "5a___\t2\t5a___RUR.DAK\t5a___RUR.NAM\n"
              "10_B_\t41\t10_B_RUR.DAK\t10_B_RUR.NAM\n"
              "Übg__\t1\tÜbg__RUR.DAK\tÜbg__RUR.NAM\n");
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> written = filesIn(scratch / "batch");
    // The names have to agree first, since the loop below opens both files under one name.
    ASSERT_EQ(written, filesIn(scratch / "dialog"));
    ASSERT_EQ(written.size(), 6u);
    for (const std::string& name : written) {
        EXPECT_EQ(fileBytes(scratch / ("batch/" + name)), fileBytes(scratch / ("dialog/" + name))) << name;
    }
    // Inside the files the class name stays code page 437.
    // (Read through the directory's own names: Windows spells them in UTF-16.)
    int headersSeen = 0;
    for (const auto& item : std::filesystem::directory_iterator(scratch / "batch")) {
        // Matching the ending finds the file of the class Übg without having to spell its first
        // letter.
        if (!item.path().filename().string().ends_with("bg__RUR.DAK")) continue;
        std::ifstream header(item.path(), std::ios::binary);
        EXPECT_EQ(header.get(), 0x9A);
        ++headersSeen;
    }
    // Without this count the test would also pass if the loop had never met that file.
    EXPECT_EQ(headersSeen, 1);
}

TEST_F(BatchConversionTest, InterruptionsWaitWhileEachClassIsWritten)
{
    writeDaten(mixedSchool());
    // Puts the number of files present into each event, so a release between the two files of the
    // first class would show 1 instead of 2.
    interruptions.observe = [this] { return std::to_string(filesIn(scratch / "batch").size()); };
    EXPECT_EQ(batch("../daten").outcome, ConversionOutcome::completed);
    // One hold per class with pupils; each release finds both its files there.
    EXPECT_EQ(interruptions.events, (std::vector<std::string>{"hold: 0", "release: 2", "hold: 2", "release: 4",
                                                              "hold: 4", "release: 6"}));
}

TEST_F(BatchConversionTest, TheFileItselfAndPathsAsTheFieldTakesThem)
{
    writeDaten(mixedSchool());
    // The file instead of its directory, backslashes with the case of the names swapped, and
    // trailing blanks.
    std::vector<std::string> typedPaths = {"../daten/DATEN", "..\\DATEN\\daten", "../daten   "};
#ifndef _WIN32
    // The host's names are UTF-8 (Windows spells them in its own way); a
    // drive letter there names a drive.
    std::filesystem::create_directories(scratch / "Übung");
    // The copy is named in small letters while the typed path says DATEN, so the search has to
    // ignore case here.
    std::filesystem::copy_file(scratch / "daten/DATEN", scratch / "Übung/daten");
    typedPaths.push_back("../Übung/DATEN");
    typedPaths.push_back("C:..\\daten\\");
#endif
    for (const std::string& typed : typedPaths) {
        SCOPED_TRACE(typed);
        const BatchRun run = batch(typed);
        EXPECT_EQ(run.outcome, ConversionOutcome::completed);
        EXPECT_EQ(run.errors, "");
        // Files of the earlier paths are still there, so six means that this run added no other
        // names.
        EXPECT_EQ(filesIn(scratch / "batch").size(), 6u);
    }
}

TEST_F(BatchConversionTest, FailuresGoToTheErrorStreamWithTheFileName)
{
    struct Case {
        std::string what;
        DatenSpec layout;
        std::string typed;
        std::string out;
        std::string errors;
    };
    // In the last case the line for 5a is still printed, because that class was finished before 10
    // B failed.
    const Case cases[] = {
        {"no DATEN there", mixedSchool(), "../nirgends", "",
         "rur-s: Datei >DATEN< nicht gefunden! (../nirgends)\n"},
        {"no code page 437 for it", mixedSchool(), "../日本", "", "rur-s: Datei >DATEN< nicht gefunden! (../日本)\n"},
        {"an empty class directory", DatenSpec{}, "../daten", "", "rur-s: Keine Klassen konvertiert!\n"},
        {"a class file that cannot be opened", mixedSchool(), "../daten", "5a___\t2\t5a___RUR.DAK\t5a___RUR.NAM\n",
         "rur-s: Suchweg nicht gefunden! (10_B_RUR.DAK)\n"},
    };
    // A directory under the name of an output file keeps that file from being opened. The first
    // three cases end before they write a class, so it does not disturb them.
    std::filesystem::create_directory(scratch / "batch/10_B_RUR.DAK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, as the third one leaves a DATEN without classes behind.
        writeDaten(c.layout);
        const BatchRun run = batch(c.typed);
        EXPECT_EQ(run.outcome, ConversionOutcome::failed);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.errors, c.errors);
    }
}

TEST_F(BatchConversionTest, MoreThan50ClassesConvertsTheFirst50AfterANote)
{
    DatenSpec sixty;
    // Gives K10 to K69 with one pupil each. The fiftieth is K59, which must therefore be the last
    // line printed.
    for (int c = 0; c < 60; ++c) sixty.classes.push_back({"K" + std::to_string(10 + c) + "  ", pupils(1, c), {}});
    writeDaten(sixty);
    const BatchRun run = batch("../daten");
    EXPECT_EQ(run.outcome, ConversionOutcome::completed);
    EXPECT_EQ(run.errors, "rur-s: Nur die ersten 50 Klassen werden konvertiert!\n");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 50);
    EXPECT_TRUE(run.out.ends_with("K59__\t1\tK59__RUR.DAK\tK59__RUR.NAM\n"));
}

// The names printed are those of the files just written: finding them costs
// no second look at the directory.
TEST(BatchHostCalls, TheCurrentDirectoryIsListedOnceForAllClassFiles)
{
    // Windows finds names whatever their case itself: nothing is listed.
    for (const auto& [style, listings] : {std::pair{host::PathStyle::posix, 1}, std::pair{host::PathStyle::windows, 0}}) {
        SCOPED_TRACE(listings);
        host::MemoryHost host;
        host.setPathStyle(style);
        host.addDirectory("DATEN");
        host.addFile("DATEN/DATEN", testdata::buildDaten(mixedSchool()));
        ProgramState state;
        DosFiles files(host);
        testing::RecordingHold interruptions;
        std::ostringstream out;
        std::ostringstream errors;
        // Starts the count at zero, so that nothing from setting up the host is included.
        host.resetCounts();
        EXPECT_EQ(runBatchConversion(state, files, interruptions, "DATEN", out, errors),
                  ConversionOutcome::completed);
        EXPECT_EQ(errors.str(), "");
        const std::string printed = out.str();
        // Three classes are printed, yet the listings expected below are one or none: the number
        // must not grow with the classes.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3);
        EXPECT_EQ(host.calls(host::HostCall::listDirectory), listings);
    }
}

}  // namespace
}  // namespace rur
