#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/platform_device.h"
#include "convert/program_state.h"

namespace rur {
namespace {

using Mode = CommandLine::Mode;

CommandLine parsed(std::vector<std::string_view> arguments)
{
    return parseCommandLine(arguments);
}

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
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : std::string(c.arguments.front()));
        const CommandLine line = parsed(c.arguments);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.convertPath, c.convertPath);
    }
}

TEST(CommandLine, WrongCallsAreUsageErrorsThatSayWhat)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string problem;
    };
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
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

TEST(CommandLine, TheHelpNamesEveryOptionAndExitStatusAndFitsAnOldTerminal)
{
    const std::string help = helpText();
    for (const char* piece : {"--convert PFAD", "-h, --help", "-V, --version", "FARBEN.DAT", "  0  ", "  1  ",
                              "  2  ", "  3  ", "Schülerdatei DATEN"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    // What a path and an interruption mean differs between the platforms.
#ifdef _WIN32
    for (const char* piece : {"Laufwerksbuchstaben gelten", "Strg+C", "README.md"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    for (const char* piece : {"/RUR", "128+n", "man rur-s"}) EXPECT_EQ(help.find(piece), std::string::npos) << piece;
#else
    for (const char* piece : {"C:\\RUR ist /RUR", "128+n", "man rur-s"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
#endif
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(columnsOf(help.substr(start, end - start)), 79u) << help.substr(start, end - start);
        start = end + 1;
    }
}

TEST(CommandLine, TheVersionLineIsTheTitleScreensVersion)
{
    EXPECT_EQ(versionLine(), "rur-s " + ProgramState{}.versionText + "\n");
}

TEST(CommandLine, WithoutAConsoleOneGermanLinePointsAtConvertAndHelp)
{
    const std::string text = noConsoleText;
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_TRUE(text.starts_with("rur-s: braucht ein ")) << text;
    EXPECT_NE(text.find("rur-s --convert PFAD"), std::string::npos);
    EXPECT_NE(text.find("rur-s --help"), std::string::npos);
}

}  // namespace
}  // namespace rur
