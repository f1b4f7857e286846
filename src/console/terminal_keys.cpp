#include "console/terminal_keys.h"

#include <array>
#include <optional>

#include "console/key_sequences.h"

namespace rur {
namespace {

// Each capability by a spelling whose PC key the built-in table knows, so
// that a capability means the same PC key whatever the terminal sends for it.
struct Meaning {
    const char* name;
    const char* canonical;  // bytes after ESC, xterm's spelling
};

constexpr std::array<Meaning, 20> plainKeys = {{
    {"kcuu1", "[A"}, {"kcud1", "[B"}, {"kcuf1", "[C"}, {"kcub1", "[D"},
    {"khome", "[H"}, {"kend", "[F"}, {"kpp", "[5~"}, {"knp", "[6~"},
    {"kich1", "[2~"}, {"kdch1", "[3~"}, {"kcbt", "[Z"}, {"kb2", "[E"},
    // The keypad's corners: 7, 9, 1 and 3 without Num Lock.
    {"ka1", "[H"}, {"ka3", "[5~"}, {"kc1", "[F"}, {"kc3", "[6~"},
    {"kent", "OM"}, {"kbeg", "[E"}, {"kfnd", "[1~"}, {"kslt", "[4~"},
}};

// The shifted and modified grey keys: kDC, kDC3 ... kDC7 and so on.
struct Modified {
    const char* stem;
    const char* number;  // xterm's CSI number;modifier spelling
    char final;
};

constexpr std::array<Modified, 10> modifiedKeys = {{
    {"kUP", "1", 'A'}, {"kDN", "1", 'B'}, {"kRIT", "1", 'C'}, {"kLFT", "1", 'D'},
    {"kHOM", "1", 'H'}, {"kEND", "1", 'F'}, {"kPRV", "5", '~'}, {"kNXT", "6", '~'},
    {"kIC", "2", '~'}, {"kDC", "3", '~'},
}};

// F1-F12 as xterm spells them with a modifier parameter (1 for none).
std::string functionSpelling(int number, int modifier)
{
    static constexpr std::array<const char*, 12> tilde = {"", "", "", "", "15", "17", "18", "19", "20", "21", "23", "24"};
    if (number <= 4) {
        const char final = static_cast<char>('P' + number - 1);
        return modifier == 1 ? std::string("O") + final : "[1;" + std::to_string(modifier) + final;
    }
    std::string out = std::string("[") + tilde[static_cast<std::size_t>(number - 1)];
    if (modifier != 1) out += ";" + std::to_string(modifier);
    return out + "~";
}

bool isFunctionKey(Key key)
{
    return key.extended && ((key.code >= keys::f1 && key.code <= keys::f10) || (key.code >= 84 && key.code <= 113) ||
                            (key.code >= keys::f11 && key.code <= 140));
}

// N of kfN (1 to 63); 0 for any other name (kfnd is Find).
int functionKeyNumber(const std::string& name)
{
    if (name.size() < 3 || name.size() > 4 || name.compare(0, 2, "kf") != 0) return 0;
    int number = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number >= 1 && number <= 63 ? number : 0;
}

// The PC key a capability stands for; nothing for one that is no PC key.
std::optional<Key> meaningOf(const std::string& name)
{
    for (const Meaning& meaning : plainKeys) {
        if (name == meaning.name) {
            if (name == "kent") return Key{keys::enter};
            return keyOfSequence(meaning.canonical, false);
        }
    }
    for (const Modified& modified : modifiedKeys) {
        const std::string stem = modified.stem;
        if (name.compare(0, stem.size(), stem) != 0) continue;
        const std::string rest = name.substr(stem.size());
        // kDC is Shift+Delete; kDC3 to kDC7 carry xterm's modifier.
        int modifier = 2;
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') modifier = rest[0] - '0';
        else if (!rest.empty()) continue;
        return keyOfSequence(std::string("[") + modified.number + ";" + std::to_string(modifier) + modified.final, false);
    }
    if (const int number = functionKeyNumber(name); number != 0) {
        // terminfo's order: 12 plain, then Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
        static constexpr std::array<int, 6> modifiers = {1, 2, 5, 6, 3, 4};
        return keyOfSequence(functionSpelling((number - 1) % 12 + 1, modifiers[static_cast<std::size_t>((number - 1) / 12)]), false);
    }
    return std::nullopt;
}

bool known(const std::vector<std::pair<std::string, Key>>& spellings, const std::string& bytes)
{
    for (const auto& spelling : spellings) {
        if (spelling.first == bytes) return true;
    }
    return false;
}

}  // namespace

const std::vector<std::string>& keyCapabilityNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Meaning& meaning : plainKeys) out.emplace_back(meaning.name);
        for (const Modified& modified : modifiedKeys) {
            out.emplace_back(modified.stem);
            for (char digit = '3'; digit <= '7'; ++digit) out.push_back(std::string(modified.stem) + digit);
        }
        for (int number = 1; number <= 63; ++number) out.push_back("kf" + std::to_string(number));
        return out;
    }();
    return names;
}

TerminalKeys terminalKeysFrom(std::string_view terminalName, const std::vector<KeyCapability>& capabilities,
                              std::string keypadOn, std::string keypadOff)
{
    TerminalKeys table;
    table.keypadOn = std::move(keypadOn);
    table.keypadOff = std::move(keypadOff);
    // alacritty's keypad Enter sends a line feed whatever mode it is in.
    table.keypadEnterSendsLineFeed = terminalName.substr(0, 9) == "alacritty";
    for (const KeyCapability& capability : capabilities) {
        const std::string& value = capability.value;
        if (value.size() < 3 || value[0] != '\x1b' || (value[1] != '[' && value[1] != 'O')) continue;
        const std::string afterEscape = value.substr(1);
        if (known(table.spellings, afterEscape)) continue;  // the first name for the bytes wins
        const auto meaning = meaningOf(capability.name);
        if (!meaning) continue;
        // Where the terminal's own numbering of F13 and up (rxvt: Shift+F3 is
        // F13) is already known to the built-in table, that table decides.
        const bool higherFunctionKey = functionKeyNumber(capability.name) > 12;
        if (higherFunctionKey && isFunctionKey(keyOfSequence(afterEscape, false))) continue;
        table.spellings.emplace_back(afterEscape, *meaning);
    }
    // A bare CSI P to CSI S is F1 to F4 only on a terminal whose F1 to F4 are
    // those: st's Delete and the Linux console's Pause send CSI P.
    for (int number = 1; number <= 4; ++number) {
        const std::string bare = std::string("[") + static_cast<char>('P' + number - 1);
        const std::string name = "kf" + std::to_string(number);
        for (const KeyCapability& capability : capabilities) {
            if (capability.name == name && capability.value != "\x1b" + bare && !known(table.spellings, bare)) {
                table.spellings.emplace_back(bare, Key{keys::unknown, true});
            }
        }
    }
    return table;
}

std::string keyboardSetUp(const TerminalKeys& keys) { return "\x1b[?1036h\x1b[>4;1m" + keys.keypadOn; }

std::string keyboardGiveBack(const TerminalKeys& keys) { return keys.keypadOff + "\x1b[>4m\x1b[?1036l"; }

}  // namespace rur
