#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "dialog/conversion_dialog.h"
#include "hostfs/native/native_host.h"
#include "daten_builder/daten_builder.h"
#include "daten_builder/scratch_directory.h"
#include "support/recording_hold.h"
#include "support/scripted_device.h"
#include "support/screen_text.h"

namespace rur {
namespace {

using testdata::ClassSpec;
using testdata::DatenSpec;
using testdata::fileBytes;
using testdata::fileExists;
using testdata::PupilSpec;
using testing::cellsText;
using testing::rowText;

// A row without its trailing blanks.
std::string trimmedRow(const ScreenBuffer& frame, int row)
{
    std::string text = rowText(frame, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

using Bytes = std::vector<std::uint8_t>;

PupilSpec pupil(const std::string& surname, const std::string& firstName, const std::string& birthDate)
{
    PupilSpec layout;
    layout.surname = surname;
    layout.firstName = firstName;
    layout.birthDate = birthDate;
    return layout;
}

ClassSpec schoolClass(const std::string& name, std::vector<PupilSpec> pupils = {})
{
    ClassSpec layout;
    layout.name = name;
    layout.pupils = std::move(pupils);
    return layout;
}

DatenSpec daten(std::vector<ClassSpec> classes)
{
    DatenSpec layout;
    layout.classes = std::move(classes);
    return layout;
}

Bytes headerBytes(const std::string& className, int count)
{
    const std::string text = className + "\r\n " + std::to_string(count) + " \r\n";
    return Bytes(text.begin(), text.end());
}

void appendField(Bytes& out, const std::string& value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < value.size() ? static_cast<std::uint8_t>(value[i]) : 32);
}

// The name file a class of these pupils must leave: the pupils, then
// placeholders up to record 40.
Bytes nameFileBytes(const std::vector<PupilSpec>& pupils)
{
    Bytes out;
    for (const PupilSpec& pupil : pupils) {
        out.push_back(0);
        appendField(out, pupil.surname, 20);
        appendField(out, pupil.firstName, 15);
        appendField(out, pupil.birthDate, 6);
        out.insert(out.end(), 144, 0);
    }
    for (std::size_t r = pupils.size(); r < 40; ++r) {
        out.push_back(255);
        out.insert(out.end(), 185, 0);
    }
    return out;
}

const std::vector<PupilSpec> pupils5a = {pupil("Meier", "Hans", "120389"), pupil("Schulz", "Anna", "010190")};
const std::vector<PupilSpec> pupils6b = {pupil("Gr\x81n", "J\x94rg", "311289")};

DatenSpec threeClasses()
{
    return daten({schoolClass("5a   ", pupils5a), schoolClass("7c   "), schoolClass("6b   ", pupils6b)});
}

class ConversionDialogTest : public ::testing::Test {
protected:
    testdata::ScratchDirectory scratch;
    std::optional<testdata::WorkingDirectory> cwd;
    testing::ScriptedDevice device;
    ProgramState state;
    TextConsole console{device, state.lastError};
    host::NativeHost native;
    DosFiles files{native};
    testing::RecordingHold interruptions;

    void SetUp() override
    {
        std::filesystem::create_directory(scratch / "daten");
        cwd.emplace(scratch.path());
        device.keepFrames = true;
        console.setColours(state.colours.textFg, state.colours.textBg);
    }

    void writeDaten(const DatenSpec& layout) { ASSERT_TRUE(testdata::writeDaten(scratch / "daten/DATEN", layout)); }

    // Typed path, Enter, and a key at each information screen.
    void typePathAndConfirm(const std::string& path = "daten") { device.type(path + "\r").type("xx"); }

    bool completionShown() const { return cellsText(console, 10, 10, 24) == "Sie können nun "; }

    // The frame shown while the message line held this text.
    bool messageWasShown(const std::string& utf8Text) const
    {
        const std::string line = "  " + utf8Text + "  ";
        for (const ScreenBuffer& frame : device.frames) {
            if (rowText(frame, 24).starts_with(line)) return true;
        }
        return false;
    }

    std::vector<std::string> classFiles() const
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(scratch.path())) {
            if (item.is_regular_file()) names.push_back(item.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ConversionDialogTest, HappyPathWritesTheClassFilesAndListsThePupils)
{
    writeDaten(threeClasses());
    const Bytes datenBefore = fileBytes(scratch / "daten/DATEN");
    typePathAndConfirm();

    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);

    EXPECT_EQ(classFiles(), (std::vector<std::string>{"5a___RUR.DAK", "5a___RUR.NAM", "6b___RUR.DAK", "6b___RUR.NAM"}));
    EXPECT_EQ(fileBytes(scratch / "5a___RUR.DAK"), headerBytes("5a___", 2));
    EXPECT_EQ(fileBytes(scratch / "5a___RUR.NAM"), nameFileBytes(pupils5a));
    EXPECT_EQ(fileBytes(scratch / "6b___RUR.DAK"), headerBytes("6b___", 1));
    EXPECT_EQ(fileBytes(scratch / "6b___RUR.NAM"), nameFileBytes(pupils6b));
    EXPECT_EQ(fileBytes(scratch / "daten/DATEN"), datenBefore);

    // The list as it stood when the keyboard was polled before the last class
    // (the last frame shows that class listed before its name file is
    // written): the empty class 7c left no trace.
    const ScreenBuffer& beforeLastClass = device.frames.at(device.frames.size() - 2);
    EXPECT_EQ(trimmedRow(beforeLastClass, 8), "   5a___ Hans Meier 120389");
    EXPECT_EQ(trimmedRow(beforeLastClass, 9), "   5a___ Anna Schulz 010190");
    EXPECT_EQ(trimmedRow(beforeLastClass, 10), "   ************* NEUE KLASSE *************");
    EXPECT_EQ(rowText(beforeLastClass, 11), std::string(80, ' '));
    EXPECT_EQ(cellsText(beforeLastClass, 24, 30, 50), " Abbruch mit >>ESC<< ");

    EXPECT_TRUE(completionShown());
    EXPECT_EQ(cellsText(console, 11, 10, 67), "Klasse diese konvertierten `Vorhandenen Namen' übernehmen!");
    EXPECT_EQ(console.scrollTop(), 1);
    EXPECT_EQ(console.scrollBottom(), 25);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_FALSE(state.abortRequested);
}

// The class files with their sizes, the files open, and the key waits so far.
std::string filesAndWaits(const std::filesystem::path& directory, const DosFiles& files,
                          const testing::ScriptedDevice& device)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        if (item.is_regular_file()) names.push_back(item.path().filename().string() + ":" + std::to_string(item.file_size()));
    }
    std::sort(names.begin(), names.end());
    std::string seen;
    for (const std::string& name : names) seen += name + " ";
    return seen + "open " + std::to_string(files.openCount()) + ", waits " + std::to_string(device.waits + device.polls);
}

TEST_F(ConversionDialogTest, EachClassIsWrittenWholeInsideOneHold)
{
    writeDaten(threeClasses());
    typePathAndConfirm();
    interruptions.observe = [this] { return filesAndWaits(scratch.path(), files, device); };
    runConversion(state, console, files, interruptions);
    ASSERT_TRUE(completionShown());

    // Nothing is written between holds, each hold adds one whole pair and
    // closes it (DATEN alone stays open), and no key is polled or waited for
    // while interruptions are held.
    const std::string waitsBefore5a = "waits " + std::to_string(device.waits + device.polls - 2);
    const std::string waitsBefore6b = "waits " + std::to_string(device.waits + device.polls);
    const std::string pair5a = "5a___RUR.DAK:12 5a___RUR.NAM:7440 ";
    const std::string pair6b = "6b___RUR.DAK:12 6b___RUR.NAM:7440 ";
    EXPECT_EQ(interruptions.events, (std::vector<std::string>{
                                        "hold: open 1, " + waitsBefore5a,
                                        "release: " + pair5a + "open 1, " + waitsBefore5a,
                                        "hold: " + pair5a + "open 1, " + waitsBefore6b,
                                        "release: " + pair5a + pair6b + "open 1, " + waitsBefore6b,
                                    }));
}

TEST_F(ConversionDialogTest, BitteWartenReachesTheTerminalBeforeTheDirectoryScan)
{
    writeDaten(threeClasses());
    typePathAndConfirm();

    runConversion(state, console, files, interruptions);

    const auto waiting = std::find_if(device.frames.begin(), device.frames.end(), [](const ScreenBuffer& frame) {
        return cellsText(frame, 12, 35, 47) == "Bitte warten!";
    });
    ASSERT_NE(waiting, device.frames.end());
    EXPECT_EQ(cellsText(*waiting, 24, 30, 50), " Abbruch mit >>ESC<< ");
}

TEST_F(ConversionDialogTest, EscInTheFieldOrAtAnInformationScreenWritesNothing)
{
    for (const std::string script : {"\x1b", "daten\r\x1b", "daten\rx\x1b"}) {
        SCOPED_TRACE(script.size());
        writeDaten(threeClasses());
        testing::ScriptedDevice keys;
        ProgramState fresh;
        TextConsole screen(keys, fresh.lastError);
        keys.type(script);
        EXPECT_EQ(runConversion(fresh, screen, files, interruptions), ConversionOutcome::cancelled);
        EXPECT_TRUE(fresh.abortRequested);
        EXPECT_EQ(classFiles(), std::vector<std::string>{});
        EXPECT_NE(cellsText(screen, 10, 10, 24), "Sie können nun ");
        EXPECT_EQ(keys.keysLeft(), 0u);
    }
}

// A drive letter before a relative path: on Windows it names the drive, so
// there it is the current directory's own.
std::string currentDrive()
{
#ifdef _WIN32
    return std::filesystem::current_path().string().substr(0, 2);
#else
    return "A:";
#endif
}

TEST_F(ConversionDialogTest, AnEmptyFieldAsksAgainAndAMissingDatenShowsTheMessage)
{
    writeDaten(threeClasses());
    // Enter on the blank field, then a directory without DATEN, then the right one.
    device.type("\r").type("nowhere\r").type("x").type(currentDrive() + "DATEN\r").type("xx");
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_TRUE(messageWasShown("Datei >DATEN< nicht gefunden!"));
    EXPECT_TRUE(completionShown());
    EXPECT_TRUE(fileExists(scratch / "5a___RUR.NAM"));
}

TEST_F(ConversionDialogTest, AnEmptyDirectoryConvertsNothing)
{
    writeDaten(DatenSpec{});
    typePathAndConfirm();
    device.type("x");
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::failed);
    EXPECT_TRUE(messageWasShown("Keine Klassen konvertiert!"));
    EXPECT_FALSE(completionShown());
    EXPECT_EQ(classFiles(), std::vector<std::string>{});
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(ConversionDialogTest, ClassesWithoutPupilsStillEndAtTheCompletionScreen)
{
    writeDaten(daten({schoolClass("1a   "), schoolClass("1b   ")}));
    typePathAndConfirm();
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_TRUE(completionShown());
    EXPECT_EQ(classFiles(), std::vector<std::string>{});
}

TEST_F(ConversionDialogTest, EscDuringTheListFinishesTheCurrentClass)
{
    writeDaten(threeClasses());
    typePathAndConfirm();
    device.pause(1).type("\x1b");  // nothing before class 1, ESC before class 2
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_EQ(classFiles(), (std::vector<std::string>{"5a___RUR.DAK", "5a___RUR.NAM"}));
    EXPECT_EQ(fileBytes(scratch / "5a___RUR.NAM"), nameFileBytes(pupils5a));
    EXPECT_TRUE(completionShown());
    EXPECT_FALSE(state.abortRequested);
}

// Only ESC stops the list: Alt+X (scan code 45) or any other key is read and
// passed over, and every class is converted.
TEST_F(ConversionDialogTest, OtherKeysDuringTheListStopNothing)
{
    writeDaten(threeClasses());
    typePathAndConfirm();
    device.pause(1).pressExtended(45).press(Key{keys::enter});
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_EQ(classFiles(),
              (std::vector<std::string>{"5a___RUR.DAK", "5a___RUR.NAM", "6b___RUR.DAK", "6b___RUR.NAM"}));
    EXPECT_TRUE(completionShown());
    EXPECT_EQ(device.keysLeft(), 0U);
}

TEST_F(ConversionDialogTest, ALongListScrollsOnlyInsideRows8To18)
{
    std::vector<PupilSpec> many;
    for (int i = 0; i < 15; ++i) many.push_back(pupil("Name" + std::to_string(i), "Vor", "010101"));
    writeDaten(daten({schoolClass("9x   ", many), schoolClass("9y   ", pupils6b)}));
    typePathAndConfirm();
    runConversion(state, console, files, interruptions);

    // Each class shows two frames: the poll before it, and its pupils listed
    // before its name file is written.
    const ScreenBuffer& firstPoll = device.frames.at(device.frames.size() - 4);
    const ScreenBuffer& secondPoll = device.frames.at(device.frames.size() - 2);
    for (int row : {1, 6, 7, 19, 21, 23, 24}) EXPECT_EQ(rowText(secondPoll, row), rowText(firstPoll, row)) << row;
    // 16 lines in 11 rows, the last row kept for the cursor: six scrolled away.
    EXPECT_EQ(trimmedRow(secondPoll, 8), "   9x___ Vor Name6 010101");
    EXPECT_EQ(trimmedRow(secondPoll, 17), "   ************* NEUE KLASSE *************");
    EXPECT_EQ(rowText(secondPoll, 18), std::string(80, ' '));
}

TEST_F(ConversionDialogTest, LongNamesWrapPieceByPiece)
{
    // A surname of 70 letters runs over the birth date field of the record.
    const std::string longSurname(70, 'L');
    PupilSpec longName;
    longName.nameText = longSurname + " Eva ";
    writeDaten(daten({schoolClass("5a   ", {longName}), schoolClass("5b   ", pupils6b)}));
    typePathAndConfirm();
    runConversion(state, console, files, interruptions);
    const ScreenBuffer& list = device.frames.back();
    // "   5a___ Eva " leaves 67 columns: the surname starts a new row, and the
    // birth date (six of its letters) still fits behind it.
    EXPECT_EQ(trimmedRow(list, 8), "   5a___ Eva");
    EXPECT_EQ(trimmedRow(list, 9), longSurname + " LLLLLL");
    EXPECT_EQ(trimmedRow(list, 10), "   ************* NEUE KLASSE *************");
}

TEST_F(ConversionDialogTest, AClassFileThatCannotBeOpenedEndsWithoutCompletion)
{
    writeDaten(threeClasses());
    std::filesystem::create_directory(scratch / "6b___RUR.DAK");
    typePathAndConfirm();
    device.pause(3).type("x");  // the list polls once before each class
    interruptions.observe = [this] { return std::to_string(device.waits + device.polls); };
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::failed);
    EXPECT_TRUE(messageWasShown("Suchweg nicht gefunden!"));
    EXPECT_FALSE(completionShown());
    EXPECT_EQ(fileBytes(scratch / "5a___RUR.NAM"), nameFileBytes(pupils5a));
    // The message's key wait comes after the last release: Ctrl+C still ends
    // the program there.
    ASSERT_EQ(interruptions.events.size(), 4u);
    EXPECT_EQ(interruptions.events.back(), "release: " + std::to_string(device.waits + device.polls - 1));
    EXPECT_EQ(state.lastError, 0);
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(ConversionDialogTest, MoreThan50ClassesConvertsTheFirst50AfterAMessage)
{
    DatenSpec layout;
    for (int i = 0; i < 53; ++i) {
        char name[6];
        std::snprintf(name, sizeof name, "K%02d  ", i);
        layout.classes.push_back(schoolClass(name, {pupil("Kind", "Vor", "010101")}));
    }
    writeDaten(layout);
    typePathAndConfirm();
    device.type("x");
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_TRUE(messageWasShown("Nur die ersten 50 Klassen werden konvertiert!"));
    // The list still tells how to stop it.
    EXPECT_EQ(cellsText(device.frames.back(), 24, 30, 50), " Abbruch mit >>ESC<< ");
    EXPECT_TRUE(completionShown());
    EXPECT_EQ(classFiles().size(), 100u);
    EXPECT_TRUE(fileExists(scratch / "K49__RUR.NAM"));
    EXPECT_FALSE(fileExists(scratch / "K50__RUR.NAM"));
}

// The typed path names the directory that holds DATEN, or DATEN itself.
TEST_F(ConversionDialogTest, TheTypedPathNamesTheDirectoryOrTheFileItself)
{
    struct Case {
        std::string typed;
        bool found;
    };
    const Case cases[] = {
        {"daten", true},
        {"daten\\", true},
        {"daten\\DATEN", true},
        {"daten/daten", true},   // the field shows it in capitals all the same
        {currentDrive() + "DATEN\\DATEN", true},
        {"daten\\DATEN\\", false},  // a trailing backslash says directory
        {"daten\\LISTE", false},     // a file, but not one called DATEN
        {"daten\\DATENX", false},
    };
    writeDaten(threeClasses());
    ASSERT_TRUE(testdata::writeFileBytes(scratch / "daten/LISTE", fileBytes(scratch / "daten/DATEN")));
    ASSERT_TRUE(testdata::writeFileBytes(scratch / "daten/DATENX", fileBytes(scratch / "daten/DATEN")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::ScriptedDevice keys;
        keys.keepFrames = true;
        ProgramState fresh;
        TextConsole screen(keys, fresh.lastError);
        DosFiles freshFiles(native);
        screen.setColours(fresh.colours.textFg, fresh.colours.textBg);
        keys.type(c.typed + "\r");
        if (c.found) {
            keys.type("xx");
        } else {
            keys.type("x\x1b");  // the message, then ESC in the field
        }
        const ConversionOutcome outcome = runConversion(fresh, screen, freshFiles, interruptions);
        EXPECT_EQ(outcome, c.found ? ConversionOutcome::completed : ConversionOutcome::cancelled);
        EXPECT_EQ(fileExists(scratch / "5a___RUR.NAM"), c.found);
        std::filesystem::remove(scratch / "5a___RUR.DAK");
        std::filesystem::remove(scratch / "5a___RUR.NAM");
        std::filesystem::remove(scratch / "6b___RUR.DAK");
        std::filesystem::remove(scratch / "6b___RUR.NAM");
    }
}

// A directory called DATEN that holds a DATEN is read as before: the typed
// directory with DATEN after it comes first.
TEST_F(ConversionDialogTest, ADirectoryCalledDatenHoldingDatenIsTheDirectory)
{
    std::filesystem::create_directory(scratch / "daten/DATEN");
    ASSERT_TRUE(testdata::writeDaten(scratch / "daten/DATEN/DATEN", daten({schoolClass("9z   ", pupils6b)})));
    device.type("daten\\DATEN\r").type("xx");
    EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::completed);
    EXPECT_EQ(classFiles(), (std::vector<std::string>{"9z___RUR.DAK", "9z___RUR.NAM"}));
}

#ifndef _WIN32
using ConversionDialogDeathTest = ConversionDialogTest;

// A full disk while the name file is written: the German message, and no
// completion screen over a truncated file. Runs in a child with a small
// file-size limit.
TEST_F(ConversionDialogDeathTest, AFullDiskIsReportedAndNeverCalledSuccess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeDaten(threeClasses());
    typePathAndConfirm();
    device.pause(1).type("x");
    const auto convertOnAFullDisk = [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4000;
        setrlimit(RLIMIT_FSIZE, &limit);
        const ConversionOutcome outcome = runConversion(state, console, files, interruptions);
        const bool ok = outcome == ConversionOutcome::failed && messageWasShown("Diskette bzw. Festplatte voll!") && !completionShown() &&
                        files.openCount() == 0 && state.lastError == 0 && device.keysLeft() == 0 &&
                        !::testing::Test::HasFailure();
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(convertOnAFullDisk(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace rur
