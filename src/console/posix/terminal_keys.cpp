#include "console/posix/terminal_keys.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

// terminfo's header defines a macro for every capability name, so it comes
// last.
#include <term.h>

namespace rur::posix {
namespace {

std::string stringCapability(const std::string& name)
{
    const char* value = ::tigetstr(const_cast<char*>(name.c_str()));
    // Absent (null) or not a string capability ((char*)-1).
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

}  // namespace

TerminalKeys terminalKeys()
{
    int error = 0;
    if (::setupterm(nullptr, STDOUT_FILENO, &error) != 0) return TerminalKeys{};
    std::vector<KeyCapability> capabilities;
    for (const std::string& name : keyCapabilityNames()) {
        std::string value = stringCapability(name);
        if (!value.empty()) capabilities.push_back(KeyCapability{name, std::move(value)});
    }
    const char* type = std::getenv("TERM");
    TerminalKeys keys = terminalKeysFrom(type != nullptr ? type : "", capabilities, stringCapability("smkx"),
                                         stringCapability("rmkx"));
    ::del_curterm(cur_term);
    return keys;
}

}  // namespace rur::posix
