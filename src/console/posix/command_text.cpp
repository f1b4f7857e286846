#include "console/command_text.h"

namespace rur {

// A terminal of this program runs in a UTF-8 locale or shows ASCII; the
// arguments arrive as they were typed.
std::vector<std::string> commandArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

struct Utf8ConsoleText::Redirected {};

Utf8ConsoleText::Utf8ConsoleText() = default;
Utf8ConsoleText::~Utf8ConsoleText() = default;

}  // namespace rur
