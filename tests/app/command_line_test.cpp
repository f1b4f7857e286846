/*
 * Checks how the command line is read and what the program prints about itself. Argument lists go
 * through parseCommandLine, and the tests compare the resulting mode, path and problem text, then
 * the usage message built from that result. The help, version and no-console texts are checked as
 * finished strings: wording for the platform, line width, and the column layout of the exit status
 * table. The version is compared with what the title screen draws, so the two cannot drift apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/native/platform_device.h"
#include "dialog/program_state.h"
#include "support/screen_text.h"
#include "support/scripted_device.h"
#include "ui/title_screen.h"

namespace rur {
namespace {

using Mode = CommandLine::Mode;

// Takes the list by value so that a case's arguments can be passed as they stand. The views point
// at string literals, which outlive the call and its result.
CommandLine parsed(std::vector<std::string_view> arguments)
{
    return parseCommandLine(arguments);
}

// Help wins over another mode named before it: "--version -h" and "--convert a --help" both give
// help, and the latter leaves no path behind. A lone "--" only ends the options, so the mode stays
// interactive.
TEST(CommandLine, OptionsAndTheirModes)
{
    struct Case {
        std::vector<std::string_view> arguments;
        Mode mode;
        std::string convertPath;
    };
    const Case cases[] = {
        {{}, Mode::interactive, ""},
        {{"--help"}, Mode::help, ""},
        {{"-h"}, Mode::help, ""},
        {{"--version"}, Mode::version, ""},
        {{"-V"}, Mode::version, ""},
        {{"--convert", "C:\\RUR"}, Mode::convert, "C:\\RUR"},
        {{"--convert=daten/DATEN"}, Mode::convert, "daten/DATEN"},
        {{"--convert", "-x"}, Mode::convert, "-x"},  // the path may look like an option
        {{"--convert", "a", "--help"}, Mode::help, ""},
        {{"--version", "-h"}, Mode::help, ""},
        {{"--"}, Mode::interactive, ""},
    };
    for (const Case& c : cases) {
        // An empty list has no front(), so the call without arguments gets a name of its own in
        // the trace.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : std::string(c.arguments.front()));
        const CommandLine line = parsed(c.arguments);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.convertPath, c.convertPath);
    }
}

// A wrong argument outweighs a valid option before it: "--help -q" is a usage error, not help.
TEST(CommandLine, WrongCallsAreUsageErrorsThatSayWhat)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string problem;
    };
    // After "--" even "--help" counts as a plain argument, and so does a single "-". An empty path
    // is refused in both spellings, but with another text than a missing one.
    const Case cases[] = {
        {{"--frobnicate"}, "unbekannte Option '--frobnicate'"},
        {{"-x"}, "unbekannte Option '-x'"},
        {{"--help", "-q"}, "unbekannte Option '-q'"},
        {{"daten"}, "überzähliges Argument 'daten'"},
        {{"--convert", "a", "b"}, "überzähliges Argument 'b'"},
        {{"--", "--help"}, "überzähliges Argument '--help'"},
        {{"-"}, "überzähliges Argument '-'"},
        // An argument's control bytes never reach the terminal raw.
        {{"--convert", "a", "b\x1b]0;x\x07"}, "überzähliges Argument 'b\\x1b]0;x\\x07'"},
        {{"--\x1b[2J"}, "unbekannte Option '--\\x1b[2J'"},
        {{"--convert"}, "--convert braucht einen Pfad"},
        {{"--convert", ""}, "--convert braucht einen Pfad, der nicht leer ist"},
        {{"--convert="}, "--convert braucht einen Pfad, der nicht leer ist"},
        {{"--convert", "a", "--convert", "b"}, "--convert darf nur einmal stehen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const CommandLine line = parsed(c.arguments);
        EXPECT_EQ(line.mode, Mode::usageError);
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(usageErrorText(line), "rur-s: " + c.problem +
                                            "\nAufruf: rur-s [--convert PFAD | --help | --version]\n"
                                            "Mehr dazu: rur-s --help\n");
    }
}

// Code points of a UTF-8 line, as a terminal gives them columns.
std::size_t columnsOf(const std::string& line)
{
    std::size_t columns = 0;
    for (const char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 and
        // they are not counted. An "ü" (C3 BC) therefore adds one column, not two.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

TEST(CommandLine, TheHelpNamesEveryOptionAndExitStatusAndFitsAnOldTerminal)
{
    const std::string help = helpText();
    // Pieces that contain a line break also pin where the help text wraps, so rewrapping those
    // paragraphs means changing them here.
    for (const char* piece : {"--convert PFAD", "-h, --help", "-V, --version", "FARBEN.DAT", "  0  ", "  1  ",
                              "  2  ", "  3  ", "Schülerdatei DATEN", "\"Unzulässiger Dateiname!\"",
                              "mindestens 40\nDatensätze, 41 Schüler ergeben 41", "Vorgabe 14,10,12,7,0",
                              "zum Beispiel 15,11,14,3,4", "5 Hintergrund der Meldungen (auch\nSchrift des Schriftzugs)",
                              "16 bis 31"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    // What a path, the screen and an interruption mean differs between the platforms.
#ifdef _WIN32
    for (const char* piece : {"Laufwerksbuchstaben gelten", "Strg+C", "LIESMICH.TXT", "in der Konsole",
                              "es gab keine Konsole", "blinkt hier nicht"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    // Words that fit only the other platform must not slip into this one's help.
    for (const char* piece : {"/RUR", "128+n", "man rur-s", "Terminal", "ESCDELAY", "README.md"}) {
        EXPECT_EQ(help.find(piece), std::string::npos) << piece;
    }
#else
    for (const char* piece : {"C:\\RUR ist /RUR", "128+n", "man rur-s", "im Terminal", "es gab kein Terminal",
                              "einfarbigen Terminal ist die Schrift immer 7", "ESCDELAY", "(Vorgabe 25; 10 bis 2000)"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    EXPECT_EQ(help.find("Konsole"), std::string::npos);
#endif
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // Every line, the last one too, must end in a newline. The test has to stop here without
        // one: npos + 1 wraps to 0 and the loop would start again from the top.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(columnsOf(help.substr(start, end - start)), 79u) << help.substr(start, end - start);
        start = end + 1;
    }
}

// Every description of the exit statuses starts in the column after the
// widest status, its continuation lines too.
TEST(CommandLine, TheExitStatusTableLinesUp)
{
    const std::string help = helpText();
    const std::size_t begin = help.find("Rückgabewert:\n");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = help.find("\n\n", begin);
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> lines;
    // Begins after the heading's own newline. The position in end is the newline that closes the
    // last table line, so that line is still taken and the next start, end + 1, stops the loop.
    for (std::size_t at = help.find('\n', begin) + 1; at <= end;) {
        const std::size_t stop = help.find('\n', at);
        lines.push_back(help.substr(at, stop - at));
        at = stop + 1;
    }
    ASSERT_GE(lines.size(), 5u);
    // The first line sets the column for all others: skip the two blanks of the indent, find the
    // blank after the status, then the first character after the gap. For "  0  Text" that is
    // position 3, then column 5.
    const std::size_t column = lines.front().find_first_not_of(' ', lines.front().find(' ', 2));
    std::size_t statuses = 0;
    for (const std::string& line : lines) {
        ASSERT_GT(line.size(), column) << line;
        EXPECT_NE(line[column], ' ') << line;
        // Two blanks before the column keep even the widest status apart from its description.
        EXPECT_EQ(line.substr(column - 2, 2), "  ") << line;
        // A continuation line is blank where a status would begin, so only lines that open an
        // entry are counted.
        if (line[2] != ' ') ++statuses;
    }
    EXPECT_EQ(statuses, 5u);
}

TEST(CommandLine, TheVersionIsTheTitleScreensAndTheLicenceFollows)
{
#ifdef _WIN32
    const std::string licence = "Lizenz: MIT (siehe LICENSE.TXT)\n";
#else
    const std::string licence = "Lizenz: MIT (siehe LICENSE)\n";
#endif
    testing::ScriptedDevice device;
    ProgramState state;
    TextConsole console(device, state.lastError);
    showTitleScreen(state, console);
    std::string shown = testing::cellsText(console, 3, 74, 78);
    // The version may be shorter than the five cells read, so the blanks after it are cut. If all
    // cells were blank, npos + 1 would give 0 and leave an empty string.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(versionLine(), "rur-s " + shown + "\n" + licence);
}

TEST(CommandLine, WithoutAConsoleOneGermanLinePointsAtConvertAndHelp)
{
    const std::string text = noConsoleText;
    // The first newline is also the last character, which makes the text exactly one complete
    // line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_TRUE(text.starts_with("rur-s: braucht ein ")) << text;
    EXPECT_NE(text.find("rur-s --convert PFAD"), std::string::npos);
    EXPECT_NE(text.find("rur-s --help"), std::string::npos);
}

}  // namespace
}  // namespace rur
