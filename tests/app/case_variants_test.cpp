#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "convert/batch_conversion.h"
#include "dialog/conversion_dialog.h"
#include "daten_builder/daten_builder.h"
#include "hostfs/memory_host.h"
#include "support/recording_hold.h"
#include "support/scripted_device.h"
#include "support/screen_text.h"

namespace rur {
namespace {

using testdata::DatenSpec;
using Bytes = std::vector<std::uint8_t>;

struct BatchOutput {
    ConversionOutcome outcome;
    std::string out;
    std::string errors;
};

// rur-s --convert with the path `typed`, on this disk.
BatchOutput convertInBatch(host::MemoryHost& host, const std::string& typed)
{
    ProgramState state;
    DosFiles files(host);
    testing::RecordingHold interruptions;
    std::ostringstream out;
    std::ostringstream errors;
    const ConversionOutcome outcome = runBatchConversion(state, files, interruptions, typed, out, errors);
    return {outcome, out.str(), errors.str()};
}

// A disk with a DATEN of this layout in the directory "daten".
void layDaten(host::MemoryHost& host, const DatenSpec& layout)
{
    host.addDirectory("daten");
    host.addFile("daten/DATEN", testdata::buildDaten(layout));
}

// Windows file systems hold one spelling of a name and find it whatever
// the case typed: there are no variants to choose from there.
#ifndef _WIN32

// The user's school and the one another user planted beside it: each class
// file shows at once where it came from.
DatenSpec school(const std::string& surname)
{
    DatenSpec layout;
    layout.classes.push_back({"5a   ", {{surname, "Eva", "010110", {}}}, {}});
    return layout;
}

const Bytes usersDaten = testdata::buildDaten(school("Echt"));
const Bytes plantedDaten = testdata::buildDaten(school("Falsch"));

// A directory that others may write: the user's DATEN and a case variant
// of it that someone else put there, both below "shared".
struct Shared {
    const char* users;    // the user's DATEN, below shared/
    const char* planted;  // the other one, below shared/
};

void lay(host::MemoryHost& host, const Shared& shared)
{
    host.addDirectory("shared");
    for (const auto& [path, bytes] : {std::pair{std::string(shared.users), usersDaten},
                                      std::pair{std::string(shared.planted), plantedDaten}}) {
        const std::size_t slash = path.find('/');
        if (slash != std::string::npos && !host.exists("shared/" + path.substr(0, slash))) {
            host.addDirectory("shared/" + path.substr(0, slash));
        }
        host.addFile("shared/" + path, bytes);
    }
}

// Which DATEN the class file 5a___RUR.NAM was written from, if any.
std::string writtenFrom(const host::MemoryHost& host)
{
    const std::optional<Bytes> nam = host.fileBytes("5a___RUR.NAM");
    if (!nam) return "nothing";
    const std::string text(nam->begin(), nam->end());
    if (text.find("Echt") != std::string::npos) return "user's";
    if (text.find("Falsch") != std::string::npos) return "planted";
    return "neither";
}

struct DialogRun {
    ConversionOutcome outcome;
    bool notFoundShown;
    std::string written;
};

DialogRun dialog(const Shared& shared, const std::string& typed, bool finds)
{
    host::MemoryHost host;
    lay(host, shared);
    testing::ScriptedDevice device;
    device.keepFrames = true;
    ProgramState state;
    TextConsole console(device, state.lastError);
    DosFiles files(host);
    testing::RecordingHold interruptions;
    // The path, then a key at both information screens, or a key at the
    // message and ESC at the prompt asked again.
    device.type(typed + "\r").type(finds ? "xx" : "x\x1b");
    const ConversionOutcome outcome = runConversion(state, console, files, interruptions);
    bool notFound = false;
    for (const ScreenBuffer& frame : device.frames) {
        notFound = notFound || testing::rowText(frame, 24).starts_with("  Datei >DATEN< nicht gefunden!  ");
    }
    return {outcome, notFound, writtenFrom(host)};
}

struct BatchRun {
    ConversionOutcome outcome;
    std::string errors;
    std::string written;
};

BatchRun batch(const Shared& shared, const std::string& typed)
{
    host::MemoryHost host;
    lay(host, shared);
    const BatchOutput printed = convertInBatch(host, typed);
    return {printed.outcome, printed.errors, writtenFrom(host)};
}

struct Case {
    Shared shared;
    const char* typed;
    // In the dialog (whose field shows capitals only) a name that more than
    // one entry matches finds nothing.
    bool dialogFinds;
    // Batch mode takes a name spelt exactly so; else as the dialog does.
    const char* batchErrors;  // "" when it converts the user's DATEN
};

const Case cases[] = {
    // The planted directory in upper case, beside the user's in lower case.
    {{"daten/DATEN", "DATEN/DATEN"}, "shared/daten", false, ""},
    {{"daten/DATEN", "DATEN/DATEN"}, "shared\\daten\\DATEN", false, ""},
    {{"daten/DATEN", "DATEN/DATEN"}, "shared/Daten",  false,
     "rur-s: Name nicht eindeutig: shared/Daten (DATEN, daten)\n"},
    // The planted directory in lower case, the user's in upper case.
    {{"DATEN/DATEN", "daten/DATEN"}, "shared/DATEN", false, ""},
    {{"DATEN/DATEN", "daten/DATEN"}, "shared/dATEN", false,
     "rur-s: Name nicht eindeutig: shared/dATEN (DATEN, daten)\n"},
    // Mixed case on both sides.
    {{"Daten/DATEN", "daTen/DATEN"}, "shared/Daten", false, ""},
    {{"Daten/DATEN", "daTen/DATEN"}, "shared/daten", false,
     "rur-s: Name nicht eindeutig: shared/daten (Daten, daTen)\n"},
    // The file itself in two spellings inside the user's directory.
    {{"daten/DATEN", "daten/daten"}, "shared/daten", false, ""},
    {{"daten/DATEN", "daten/Daten"}, "shared/daten/daten", false,
     "rur-s: Name nicht eindeutig: shared/daten/daten (DATEN, Daten)\n"},
    // A name with one spelling on the disk is found whatever the case typed.
    {{"Daten/DATEN", "anders/DATEN"}, "shared/daten", true, ""},
    {{"Daten/DATEN", "anders/DATEN"}, "SHARED/DATEN/daten", true, ""},
};

TEST(CaseVariants, APlantedCaseVariantIsNeverConverted)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shared.users) + " beside " + c.shared.planted + ", typed " + c.typed);

        const DialogRun shown = dialog(c.shared, c.typed, c.dialogFinds);
        EXPECT_EQ(shown.notFoundShown, !c.dialogFinds);
        EXPECT_EQ(shown.outcome, c.dialogFinds ? ConversionOutcome::completed : ConversionOutcome::cancelled);
        EXPECT_EQ(shown.written, c.dialogFinds ? "user's" : "nothing");

        const BatchRun printed = batch(c.shared, c.typed);
        EXPECT_EQ(printed.errors, c.batchErrors);
        const bool converts = std::string(c.batchErrors).empty();
        EXPECT_EQ(printed.outcome, converts ? ConversionOutcome::completed : ConversionOutcome::failed);
        EXPECT_EQ(printed.written, converts ? "user's" : "nothing");
    }
}

// A grading program on a file system that ignores case would take either of
// two class files that differ only in case: such a class is refused with 75
// and nothing of the others' files changes.
TEST(CaseVariants, AClassFileNameWithACaseVariantBesideItIsRefused)
{
    const Bytes planted = {'x', '\r', '\n'};
    const std::vector<std::vector<std::string>> variants = {
        {"5a___rur.dak"},
        {"5A___RUR.DAK"},
        {"5a___RUR.DAK", "5a___RUR.dak"},
        {"5A___RUR.DAK", "5a___rur.DAK"},
        {"5a___Rur.nam"},
    };
    for (const std::vector<std::string>& names : variants) {
        for (const bool inBatch : {false, true}) {
            SCOPED_TRACE(names.front() + (inBatch ? " in batch mode" : " in the dialog"));
            host::MemoryHost host;
            lay(host, {"daten/DATEN", "anders/DATEN"});
            for (const std::string& name : names) host.addFile(name, planted);
            const bool nameFile = names.front().ends_with("nam");
            const std::string refused = nameFile ? "5a___RUR.NAM" : "5a___RUR.DAK";
            if (inBatch) {
                const BatchOutput printed = convertInBatch(host, "shared/daten");
                EXPECT_EQ(printed.outcome, ConversionOutcome::failed);
                EXPECT_EQ(printed.errors, "rur-s: Suchweg nicht gefunden! (" + refused + ")\n");
                EXPECT_EQ(printed.out, "");
            } else {
                ProgramState state;
                DosFiles files(host);
                testing::RecordingHold interruptions;
                testing::ScriptedDevice device;
                device.keepFrames = true;
                TextConsole console(device, state.lastError);
                // Keys at both information screens; the poll before the
                // class finds none; a key at the message.
                device.type("shared/daten\r").type("xx").pause(1).type("x");
                EXPECT_EQ(runConversion(state, console, files, interruptions), ConversionOutcome::failed);
                bool shown = false;
                for (const ScreenBuffer& frame : device.frames) {
                    shown = shown || testing::rowText(frame, 24).starts_with("  Suchweg nicht gefunden!  ");
                }
                EXPECT_TRUE(shown);
            }
            for (const std::string& name : names) EXPECT_EQ(host.fileBytes(name), planted) << name;
            if (std::find(names.begin(), names.end(), refused) == names.end()) {
                EXPECT_FALSE(host.exists(refused));
            }
            EXPECT_EQ(writtenFrom(host), "nothing");
        }
    }
}

#endif

// Two classes of one DATEN whose names differ only in case would share
// their class files where case is ignored (on Windows they are the same
// files): the second stops the run, and the first class's files stay its
// own, under either host's paths.
TEST(CaseVariants, AClassNamedLikeAnEarlierOneInOtherCaseStopsTheRun)
{
    DatenSpec layout;
    layout.classes.push_back({"5a   ", {{"Echt", "Eva", "010110", {}}}, {}});
    layout.classes.push_back({"5A   ", {{"Falsch", "Udo", "020220", {}}}, {}});
    for (const host::PathStyle style : {host::PathStyle::posix, host::PathStyle::windows}) {
        SCOPED_TRACE(style == host::PathStyle::posix ? "POSIX paths" : "Windows paths");
        host::MemoryHost host;
        host.setPathStyle(style);
        layDaten(host, layout);
        const BatchOutput printed = convertInBatch(host, "daten");
        EXPECT_EQ(printed.outcome, ConversionOutcome::failed);
        EXPECT_EQ(printed.out, "5a___\t1\t5a___RUR.DAK\t5a___RUR.NAM\n");
        EXPECT_EQ(printed.errors, "rur-s: Suchweg nicht gefunden! (5A___RUR.DAK)\n");
        EXPECT_EQ(host.names("."), (std::vector<std::string>{"5a___RUR.DAK", "5a___RUR.NAM", "daten"}));
        const std::optional<Bytes> nameFile = host.fileBytes("5a___RUR.NAM");
        ASSERT_TRUE(nameFile);
        const std::string names(nameFile->begin(), nameFile->end());
        EXPECT_NE(names.find("Echt"), std::string::npos);
        EXPECT_EQ(names.find("Falsch"), std::string::npos);
    }
}

// Control bytes of a path or a file name never reach the terminal raw.
TEST(CaseVariants, ControlBytesOnTheErrorStreamAreShownEscaped)
{
    struct Escaped {
        std::string typed;
        std::string errors;
    };
    const Escaped escapedCases[] = {
        {"shared/\x1b]0;x\x07", "rur-s: Datei >DATEN< nicht gefunden! (shared/\\x1b]0;x\\x07)\n"},
        {"a\x7f\x9b" "b", "rur-s: Datei >DATEN< nicht gefunden! (a\\x7f\\x9bb)\n"},
        {"a\xc2\x9b" "2J", "rur-s: Datei >DATEN< nicht gefunden! (a\\xc2\\x9b2J)\n"},
        {"sch\xc3\xbcler\\x", "rur-s: Datei >DATEN< nicht gefunden! (sch\xc3\xbcler\\x)\n"},
    };
    for (const Escaped& c : escapedCases) {
        SCOPED_TRACE(c.errors);
        host::MemoryHost host;
        const BatchOutput printed = convertInBatch(host, c.typed);
        EXPECT_EQ(printed.outcome, ConversionOutcome::failed);
        EXPECT_EQ(printed.errors, c.errors);
    }

    // A class name with an escape sequence in it names its refused file.
    DatenSpec layout;
    layout.classes.push_back({"\x1b[2J ", {{"Echt", "Eva", "010110", {}}}, {}});
    host::MemoryHost host;
    layDaten(host, layout);
    const BatchOutput printed = convertInBatch(host, "daten");
    EXPECT_EQ(printed.outcome, ConversionOutcome::failed);
    EXPECT_EQ(printed.errors, "rur-s: Unzul\xc3\xa4ssiger Dateiname! (\\x1b[2J_RUR.DAK)\n");
}

}  // namespace
}  // namespace rur
