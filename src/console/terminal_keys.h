#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"

namespace rur {

// A key capability of the terminal's terminfo entry: its name ("kdch1",
// "kf5", "kLFT5") and the bytes the key sends.
struct KeyCapability {
    std::string name;
    std::string value;
};

// What the running terminal says of its own keys, so that where the same
// bytes mean different keys on different terminals, this one's meaning wins.
struct TerminalKeys {
    // Escape sequences given as the bytes after ESC, and the PC key each is.
    // A key of keys::unknown marks a spelling the built-in table would take
    // for a key that this terminal sends otherwise.
    std::vector<std::pair<std::string, Key>> spellings;
    // The terminal's keypad Enter sends a line feed, the same as Ctrl+J: a
    // line feed is then Enter.
    bool keypadEnterSendsLineFeed = false;
    // Switches the keypad and cursor keys to the spellings terminfo lists
    // (smkx), and back (rmkx).
    std::string keypadOn;
    std::string keypadOff;
};

// The capability names worth reading: the keys a PC has.
const std::vector<std::string>& keyCapabilityNames();

// The key table of a terminal of type `terminalName` (TERM) whose entry
// holds `capabilities`; `keypadOn`/`keypadOff` are its smkx and rmkx.
TerminalKeys terminalKeysFrom(std::string_view terminalName, const std::vector<KeyCapability>& capabilities,
                              std::string keypadOn = {}, std::string keypadOff = {});

// The bytes that set the terminal's keyboard up for the program, and those
// that give it back. Alt as an ESC prefix (xterm's metaSendsEscape, mode
// 1036), modified Enter, Tab and Backspace reported (xterm's
// modifyOtherKeys 1), the keypad as terminfo lists it. Terminals that know
// none of these ignore them.
std::string keyboardSetUp(const TerminalKeys& keys);
std::string keyboardGiveBack(const TerminalKeys& keys);

}  // namespace rur
