#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rur {

// What the command line asks for. The texts for the host terminal are
// UTF-8; the screen's own texts stay code page 437.
struct CommandLine {
    enum class Mode { interactive, help, version, convert, usageError };
    Mode mode = Mode::interactive;
    std::string convertPath;  // --convert: the path as given (UTF-8)
    std::string problem;      // usageError: what is wrong, in German
};

// The arguments after the program's name. --help and --version win over
// everything else that is right; the first thing wrong makes a usage error.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// For --help, on standard output.
std::string helpText();
// For --version: "rur-s X.Y", then a line that names the licence.
std::string versionLine();
// For a usage error, on standard error: the problem and how to call.
std::string usageErrorText(const CommandLine& commandLine);

}  // namespace rur
