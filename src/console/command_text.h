#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rur {

// The program's arguments as UTF-8, whatever the platform hands over: a
// Windows program gets them in its ANSI code page, which cannot hold every
// name the user may type.
std::vector<std::string> commandArguments(int argc, char** argv);

// While it lives, UTF-8 written to standard output and error shows as such
// in the console, also where the console's code page is 437 or 850.
class Utf8ConsoleText {
public:
    Utf8ConsoleText();
    ~Utf8ConsoleText();
    Utf8ConsoleText(const Utf8ConsoleText&) = delete;
    Utf8ConsoleText& operator=(const Utf8ConsoleText&) = delete;

private:
    struct Redirected;
    std::unique_ptr<Redirected> redirected_;
};

}  // namespace rur
