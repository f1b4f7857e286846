#include "console/posix/terminal_keys.h"

#include <cstdlib>
#include <string>
#include <vector>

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

TerminfoFacts readTerminfo(int fd)
{
    int error = 0;
    if (::setupterm(nullptr, fd, &error) != 0) return TerminfoFacts{};
    std::vector<KeyCapability> capabilities;
    for (const std::string& name : keyCapabilityNames()) {
        std::string value = stringCapability(name);
        if (!value.empty()) capabilities.push_back(KeyCapability{name, std::move(value)});
    }
    const char* type = std::getenv("TERM");
    TerminfoFacts facts;
    facts.colours = ::tigetnum(const_cast<char*>("colors"));
    facts.keys = terminalKeysFrom(type != nullptr ? type : "", capabilities, stringCapability("smkx"),
                                  stringCapability("rmkx"));
    ::del_curterm(cur_term);
    return facts;
}

}  // namespace rur::posix
