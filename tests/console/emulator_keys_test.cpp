// The keys of the PC keyboard as four real terminal emulators send them
// (emulator_keys.tsv, measured under Xvfb), decoded with each emulator's own
// key capabilities: each row must give what the table says, and a row whose
// key the PC codes otherwise must be one the emulator sends exactly as
// another key (or not at all).
#include "console/key_decoder.h"
#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rur {
namespace {

using namespace std::chrono_literals;

// The key capabilities of each emulator's terminfo entry (ncurses 6.4).
struct Entry {
    // Must be spelt as in the first column of the table, since keysOf looks the entry up by this
    // name.
    const char* emulator;
    const char* terminalName;
    // Pairs of a capability name and the bytes the terminal sends for it. A digit after a name
    // such as kDC or kUP stands for the modifier: 3 is Alt, 5 is Ctrl; the plain capital form is
    // Shift.
    std::vector<KeyCapability> capabilities;
};

const std::vector<Entry>& entries()
{
    // Built once on the first call and then shared, as keysOf asks for it again for every row of
    // the table. The emulators need separate entries because the same bytes can mean different
    // keys: ESC [ 4 ~ is kslt for urxvt but kend for st, and F1 is ESC [ 11 ~ for urxvt but ESC O
    // P for the other three.
    static const std::vector<Entry> all = {
    {"xterm", "xterm", {{"kDC", "\x1b[3;2~"}, {"kEND", "\x1b[1;2F"}, {"kHOM", "\x1b[1;2H"}, {"kIC", "\x1b[2;2~"}, {"kLFT", "\x1b[1;2D"}, {"kNXT", "\x1b[6;2~"}, {"kPRV", "\x1b[5;2~"}, {"kRIT", "\x1b[1;2C"}, {"ka1", "\x1bOw"}, {"ka3", "\x1bOy"}, {"kb2", "\x1bOu"}, {"kbeg", "\x1bOE"}, {"kc1", "\x1bOq"}, {"kc3", "\x1bOs"}, {"kcbt", "\x1b[Z"}, {"kcub1", "\x1bOD"}, {"kcud1", "\x1bOB"}, {"kcuf1", "\x1bOC"}, {"kcuu1", "\x1bOA"}, {"kdch1", "\x1b[3~"}, {"kend", "\x1bOF"}, {"kent", "\x1bOM"}, {"kf1", "\x1bOP"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[1;2P"}, {"kf14", "\x1b[1;2Q"}, {"kf15", "\x1b[1;2R"}, {"kf16", "\x1b[1;2S"}, {"kf17", "\x1b[15;2~"}, {"kf18", "\x1b[17;2~"}, {"kf19", "\x1b[18;2~"}, {"kf2", "\x1bOQ"}, {"kf20", "\x1b[19;2~"}, {"kf21", "\x1b[20;2~"}, {"kf22", "\x1b[21;2~"}, {"kf23", "\x1b[23;2~"}, {"kf24", "\x1b[24;2~"}, {"kf25", "\x1b[1;5P"}, {"kf26", "\x1b[1;5Q"}, {"kf27", "\x1b[1;5R"}, {"kf28", "\x1b[1;5S"}, {"kf29", "\x1b[15;5~"}, {"kf3", "\x1bOR"}, {"kf30", "\x1b[17;5~"}, {"kf31", "\x1b[18;5~"}, {"kf32", "\x1b[19;5~"}, {"kf33", "\x1b[20;5~"}, {"kf34", "\x1b[21;5~"}, {"kf35", "\x1b[23;5~"}, {"kf36", "\x1b[24;5~"}, {"kf37", "\x1b[1;6P"}, {"kf38", "\x1b[1;6Q"}, {"kf39", "\x1b[1;6R"}, {"kf4", "\x1bOS"}, {"kf40", "\x1b[1;6S"}, {"kf41", "\x1b[15;6~"}, {"kf42", "\x1b[17;6~"}, {"kf43", "\x1b[18;6~"}, {"kf44", "\x1b[19;6~"}, {"kf45", "\x1b[20;6~"}, {"kf46", "\x1b[21;6~"}, {"kf47", "\x1b[23;6~"}, {"kf48", "\x1b[24;6~"}, {"kf49", "\x1b[1;3P"}, {"kf5", "\x1b[15~"}, {"kf50", "\x1b[1;3Q"}, {"kf51", "\x1b[1;3R"}, {"kf52", "\x1b[1;3S"}, {"kf53", "\x1b[15;3~"}, {"kf54", "\x1b[17;3~"}, {"kf55", "\x1b[18;3~"}, {"kf56", "\x1b[19;3~"}, {"kf57", "\x1b[20;3~"}, {"kf58", "\x1b[21;3~"}, {"kf59", "\x1b[23;3~"}, {"kf6", "\x1b[17~"}, {"kf60", "\x1b[24;3~"}, {"kf61", "\x1b[1;4P"}, {"kf62", "\x1b[1;4Q"}, {"kf63", "\x1b[1;4R"}, {"kf7", "\x1b[18~"}, {"kf8", "\x1b[19~"}, {"kf9", "\x1b[20~"}, {"khome", "\x1bOH"}, {"kich1", "\x1b[2~"}, {"knp", "\x1b[6~"}, {"kpp", "\x1b[5~"}, {"kDC3", "\x1b[3;3~"}, {"kDC4", "\x1b[3;4~"}, {"kDC5", "\x1b[3;5~"}, {"kDC6", "\x1b[3;6~"}, {"kDC7", "\x1b[3;7~"}, {"kDN", "\x1b[1;2B"}, {"kDN3", "\x1b[1;3B"}, {"kDN4", "\x1b[1;4B"}, {"kDN5", "\x1b[1;5B"}, {"kDN6", "\x1b[1;6B"}, {"kDN7", "\x1b[1;7B"}, {"kEND3", "\x1b[1;3F"}, {"kEND4", "\x1b[1;4F"}, {"kEND5", "\x1b[1;5F"}, {"kEND6", "\x1b[1;6F"}, {"kEND7", "\x1b[1;7F"}, {"kHOM3", "\x1b[1;3H"}, {"kHOM4", "\x1b[1;4H"}, {"kHOM5", "\x1b[1;5H"}, {"kHOM6", "\x1b[1;6H"}, {"kHOM7", "\x1b[1;7H"}, {"kIC3", "\x1b[2;3~"}, {"kIC4", "\x1b[2;4~"}, {"kIC5", "\x1b[2;5~"}, {"kIC6", "\x1b[2;6~"}, {"kIC7", "\x1b[2;7~"}, {"kLFT3", "\x1b[1;3D"}, {"kLFT4", "\x1b[1;4D"}, {"kLFT5", "\x1b[1;5D"}, {"kLFT6", "\x1b[1;6D"}, {"kLFT7", "\x1b[1;7D"}, {"kNXT3", "\x1b[6;3~"}, {"kNXT4", "\x1b[6;4~"}, {"kNXT5", "\x1b[6;5~"}, {"kNXT6", "\x1b[6;6~"}, {"kNXT7", "\x1b[6;7~"}, {"kPRV3", "\x1b[5;3~"}, {"kPRV4", "\x1b[5;4~"}, {"kPRV5", "\x1b[5;5~"}, {"kPRV6", "\x1b[5;6~"}, {"kPRV7", "\x1b[5;7~"}, {"kRIT3", "\x1b[1;3C"}, {"kRIT4", "\x1b[1;4C"}, {"kRIT5", "\x1b[1;5C"}, {"kRIT6", "\x1b[1;6C"}, {"kRIT7", "\x1b[1;7C"}, {"kUP", "\x1b[1;2A"}, {"kUP3", "\x1b[1;3A"}, {"kUP4", "\x1b[1;4A"}, {"kUP5", "\x1b[1;5A"}, {"kUP6", "\x1b[1;6A"}, {"kUP7", "\x1b[1;7A"}}},
    {"urxvt", "rxvt-unicode-256color", {{"kDC", "\x1b[3$"}, {"kEND", "\x1b[8$"}, {"kHOM", "\x1b[7$"}, {"kIC", "\x1b[2$"}, {"kLFT", "\x1b[d"}, {"kNXT", "\x1b[6$"}, {"kPRV", "\x1b[5$"}, {"kRIT", "\x1b[c"}, {"ka1", "\x1bOw"}, {"ka3", "\x1bOy"}, {"kb2", "\x1bOu"}, {"kc1", "\x1bOq"}, {"kc3", "\x1bOs"}, {"kcbt", "\x1b[Z"}, {"kcub1", "\x1b[D"}, {"kcud1", "\x1b[B"}, {"kcuf1", "\x1b[C"}, {"kcuu1", "\x1b[A"}, {"kdch1", "\x1b[3~"}, {"kend", "\x1b[8~"}, {"kent", "\x1bOM"}, {"kf1", "\x1b[11~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[25~"}, {"kf14", "\x1b[26~"}, {"kf15", "\x1b[28~"}, {"kf16", "\x1b[29~"}, {"kf17", "\x1b[31~"}, {"kf18", "\x1b[32~"}, {"kf19", "\x1b[33~"}, {"kf2", "\x1b[12~"}, {"kf20", "\x1b[34~"}, {"kf3", "\x1b[13~"}, {"kf4", "\x1b[14~"}, {"kf5", "\x1b[15~"}, {"kf6", "\x1b[17~"}, {"kf7", "\x1b[18~"}, {"kf8", "\x1b[19~"}, {"kf9", "\x1b[20~"}, {"kfnd", "\x1b[1~"}, {"khome", "\x1b[7~"}, {"kich1", "\x1b[2~"}, {"knp", "\x1b[6~"}, {"kpp", "\x1b[5~"}, {"kslt", "\x1b[4~"}, {"kDC5", "\x1b[3^"}, {"kDC6", "\x1b[3@"}, {"kDN", "\x1b[b"}, {"kDN5", "\x1bOb"}, {"kEND5", "\x1b[8^"}, {"kEND6", "\x1b[8@"}, {"kHOM5", "\x1b[7^"}, {"kHOM6", "\x1b[7@"}, {"kIC5", "\x1b[2^"}, {"kIC6", "\x1b[2@"}, {"kLFT5", "\x1bOd"}, {"kNXT5", "\x1b[6^"}, {"kNXT6", "\x1b[6@"}, {"kPRV5", "\x1b[5^"}, {"kPRV6", "\x1b[5@"}, {"kRIT5", "\x1bOc"}, {"kUP", "\x1b[a"}, {"kUP5", "\x1bOa"}}},
    {"st", "st-256color", {{"kDC", "\x1b[3;2~"}, {"kEND", "\x1b[1;2F"}, {"kHOM", "\x1b[1;2H"}, {"kIC", "\x1b[2;2~"}, {"kLFT", "\x1b[1;2D"}, {"kNXT", "\x1b[6;2~"}, {"kPRV", "\x1b[5;2~"}, {"kRIT", "\x1b[1;2C"}, {"ka1", "\x1b[1~"}, {"ka3", "\x1b[5~"}, {"kb2", "\x1bOu"}, {"kc1", "\x1b[4~"}, {"kc3", "\x1b[6~"}, {"kcub1", "\x1bOD"}, {"kcud1", "\x1bOB"}, {"kcuf1", "\x1bOC"}, {"kcuu1", "\x1bOA"}, {"kdch1", "\x1b[3~"}, {"kend", "\x1b[4~"}, {"kf1", "\x1bOP"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[1;2P"}, {"kf14", "\x1b[1;2Q"}, {"kf15", "\x1b[1;2R"}, {"kf16", "\x1b[1;2S"}, {"kf17", "\x1b[15;2~"}, {"kf18", "\x1b[17;2~"}, {"kf19", "\x1b[18;2~"}, {"kf2", "\x1bOQ"}, {"kf20", "\x1b[19;2~"}, {"kf21", "\x1b[20;2~"}, {"kf22", "\x1b[21;2~"}, {"kf23", "\x1b[23;2~"}, {"kf24", "\x1b[24;2~"}, {"kf25", "\x1b[1;5P"}, {"kf26", "\x1b[1;5Q"}, {"kf27", "\x1b[1;5R"}, {"kf28", "\x1b[1;5S"}, {"kf29", "\x1b[15;5~"}, {"kf3", "\x1bOR"}, {"kf30", "\x1b[17;5~"}, {"kf31", "\x1b[18;5~"}, {"kf32", "\x1b[19;5~"}, {"kf33", "\x1b[20;5~"}, {"kf34", "\x1b[21;5~"}, {"kf35", "\x1b[23;5~"}, {"kf36", "\x1b[24;5~"}, {"kf37", "\x1b[1;6P"}, {"kf38", "\x1b[1;6Q"}, {"kf39", "\x1b[1;6R"}, {"kf4", "\x1bOS"}, {"kf40", "\x1b[1;6S"}, {"kf41", "\x1b[15;6~"}, {"kf42", "\x1b[17;6~"}, {"kf43", "\x1b[18;6~"}, {"kf44", "\x1b[19;6~"}, {"kf45", "\x1b[20;6~"}, {"kf46", "\x1b[21;6~"}, {"kf47", "\x1b[23;6~"}, {"kf48", "\x1b[24;6~"}, {"kf49", "\x1b[1;3P"}, {"kf5", "\x1b[15~"}, {"kf50", "\x1b[1;3Q"}, {"kf51", "\x1b[1;3R"}, {"kf52", "\x1b[1;3S"}, {"kf53", "\x1b[15;3~"}, {"kf54", "\x1b[17;3~"}, {"kf55", "\x1b[18;3~"}, {"kf56", "\x1b[19;3~"}, {"kf57", "\x1b[20;3~"}, {"kf58", "\x1b[21;3~"}, {"kf59", "\x1b[23;3~"}, {"kf6", "\x1b[17~"}, {"kf60", "\x1b[24;3~"}, {"kf61", "\x1b[1;4P"}, {"kf62", "\x1b[1;4Q"}, {"kf63", "\x1b[1;4R"}, {"kf7", "\x1b[18~"}, {"kf8", "\x1b[19~"}, {"kf9", "\x1b[20~"}, {"khome", "\x1b[1~"}, {"kich1", "\x1b[2~"}, {"knp", "\x1b[6~"}, {"kpp", "\x1b[5~"}, {"kDN3", "\x1b[1;3B"}, {"kDN5", "\x1b[1;5B"}, {"kLFT3", "\x1b[1;3D"}, {"kLFT5", "\x1b[1;5D"}, {"kNXT3", "\x1b[6;3~"}, {"kNXT5", "\x1b[6;5~"}, {"kPRV3", "\x1b[5;3~"}, {"kPRV5", "\x1b[5;5~"}, {"kRIT3", "\x1b[1;3C"}, {"kRIT5", "\x1b[1;5C"}, {"kUP3", "\x1b[1;3A"}, {"kUP5", "\x1b[1;5A"}}},
    {"alacritty", "alacritty", {{"kDC", "\x1b[3;2~"}, {"kEND", "\x1b[1;2F"}, {"kHOM", "\x1b[1;2H"}, {"kIC", "\x1b[2;2~"}, {"kLFT", "\x1b[1;2D"}, {"kNXT", "\x1b[6;2~"}, {"kPRV", "\x1b[5;2~"}, {"kRIT", "\x1b[1;2C"}, {"kb2", "\x1bOE"}, {"kcbt", "\x1b[Z"}, {"kcub1", "\x1bOD"}, {"kcud1", "\x1bOB"}, {"kcuf1", "\x1bOC"}, {"kcuu1", "\x1bOA"}, {"kdch1", "\x1b[3~"}, {"kend", "\x1bOF"}, {"kent", "\x1bOM"}, {"kf1", "\x1bOP"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[1;2P"}, {"kf14", "\x1b[1;2Q"}, {"kf15", "\x1b[1;2R"}, {"kf16", "\x1b[1;2S"}, {"kf17", "\x1b[15;2~"}, {"kf18", "\x1b[17;2~"}, {"kf19", "\x1b[18;2~"}, {"kf2", "\x1bOQ"}, {"kf20", "\x1b[19;2~"}, {"kf21", "\x1b[20;2~"}, {"kf22", "\x1b[21;2~"}, {"kf23", "\x1b[23;2~"}, {"kf24", "\x1b[24;2~"}, {"kf25", "\x1b[1;5P"}, {"kf26", "\x1b[1;5Q"}, {"kf27", "\x1b[1;5R"}, {"kf28", "\x1b[1;5S"}, {"kf29", "\x1b[15;5~"}, {"kf3", "\x1bOR"}, {"kf30", "\x1b[17;5~"}, {"kf31", "\x1b[18;5~"}, {"kf32", "\x1b[19;5~"}, {"kf33", "\x1b[20;5~"}, {"kf34", "\x1b[21;5~"}, {"kf35", "\x1b[23;5~"}, {"kf36", "\x1b[24;5~"}, {"kf37", "\x1b[1;6P"}, {"kf38", "\x1b[1;6Q"}, {"kf39", "\x1b[1;6R"}, {"kf4", "\x1bOS"}, {"kf40", "\x1b[1;6S"}, {"kf41", "\x1b[15;6~"}, {"kf42", "\x1b[17;6~"}, {"kf43", "\x1b[18;6~"}, {"kf44", "\x1b[19;6~"}, {"kf45", "\x1b[20;6~"}, {"kf46", "\x1b[21;6~"}, {"kf47", "\x1b[23;6~"}, {"kf48", "\x1b[24;6~"}, {"kf49", "\x1b[1;3P"}, {"kf5", "\x1b[15~"}, {"kf50", "\x1b[1;3Q"}, {"kf51", "\x1b[1;3R"}, {"kf52", "\x1b[1;3S"}, {"kf53", "\x1b[15;3~"}, {"kf54", "\x1b[17;3~"}, {"kf55", "\x1b[18;3~"}, {"kf56", "\x1b[19;3~"}, {"kf57", "\x1b[20;3~"}, {"kf58", "\x1b[21;3~"}, {"kf59", "\x1b[23;3~"}, {"kf6", "\x1b[17~"}, {"kf60", "\x1b[24;3~"}, {"kf61", "\x1b[1;4P"}, {"kf62", "\x1b[1;4Q"}, {"kf63", "\x1b[1;4R"}, {"kf7", "\x1b[18~"}, {"kf8", "\x1b[19~"}, {"kf9", "\x1b[20~"}, {"khome", "\x1bOH"}, {"kich1", "\x1b[2~"}, {"knp", "\x1b[6~"}, {"kpp", "\x1b[5~"}, {"kDC3", "\x1b[3;3~"}, {"kDC4", "\x1b[3;4~"}, {"kDC5", "\x1b[3;5~"}, {"kDC6", "\x1b[3;6~"}, {"kDC7", "\x1b[3;7~"}, {"kDN", "\x1b[1;2B"}, {"kDN3", "\x1b[1;3B"}, {"kDN4", "\x1b[1;4B"}, {"kDN5", "\x1b[1;5B"}, {"kDN6", "\x1b[1;6B"}, {"kDN7", "\x1b[1;7B"}, {"kEND3", "\x1b[1;3F"}, {"kEND4", "\x1b[1;4F"}, {"kEND5", "\x1b[1;5F"}, {"kEND6", "\x1b[1;6F"}, {"kEND7", "\x1b[1;7F"}, {"kHOM3", "\x1b[1;3H"}, {"kHOM4", "\x1b[1;4H"}, {"kHOM5", "\x1b[1;5H"}, {"kHOM6", "\x1b[1;6H"}, {"kHOM7", "\x1b[1;7H"}, {"kIC3", "\x1b[2;3~"}, {"kIC4", "\x1b[2;4~"}, {"kIC5", "\x1b[2;5~"}, {"kIC6", "\x1b[2;6~"}, {"kIC7", "\x1b[2;7~"}, {"kLFT3", "\x1b[1;3D"}, {"kLFT4", "\x1b[1;4D"}, {"kLFT5", "\x1b[1;5D"}, {"kLFT6", "\x1b[1;6D"}, {"kLFT7", "\x1b[1;7D"}, {"kNXT3", "\x1b[6;3~"}, {"kNXT4", "\x1b[6;4~"}, {"kNXT5", "\x1b[6;5~"}, {"kNXT6", "\x1b[6;6~"}, {"kNXT7", "\x1b[6;7~"}, {"kPRV3", "\x1b[5;3~"}, {"kPRV4", "\x1b[5;4~"}, {"kPRV5", "\x1b[5;5~"}, {"kPRV6", "\x1b[5;6~"}, {"kPRV7", "\x1b[5;7~"}, {"kRIT3", "\x1b[1;3C"}, {"kRIT4", "\x1b[1;4C"}, {"kRIT5", "\x1b[1;5C"}, {"kRIT6", "\x1b[1;6C"}, {"kRIT7", "\x1b[1;7C"}, {"kUP", "\x1b[1;2A"}, {"kUP3", "\x1b[1;3A"}, {"kUP4", "\x1b[1;4A"}, {"kUP5", "\x1b[1;5A"}, {"kUP6", "\x1b[1;6A"}, {"kUP7", "\x1b[1;7A"}}},
    };
    return all;
}

// One line of the table, for one key on one emulator. The tests feed the bytes in sent to a
// decoder, expect the keys in decoded, and want a reason in note wherever decoded differs from pc,
// the keys a PC gives.
struct Row {
    // In the order of the table's columns: table() fills them by position, so a column moved there
    // has to move here as well.
    std::string emulator, key, measured, sent, decoded, pc, note;
};

// Splits a line at its tabs. Two tabs in a row give an empty field and keep the later ones in
// place, but an empty field at the very end is lost: "a", tab, "b", tab gives two fields, not
// three.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) out.push_back(field);
    return out;
}

// Reads all rows of the table in file order. A file that cannot be opened gives no rows, which the
// row count in EveryMeasuredKeyDecodesAsTheTableSays reports.
std::vector<Row> table()
{
    // The path is a macro that the build has to define as a string.
    std::ifstream in(RUR_EMULATOR_KEYS_TSV);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto f = fields(line);
        // A row whose note is empty splits into six fields or fewer. Padding to seven with empty
        // strings keeps the accesses up to f[6] within the vector.
        f.resize(7);
        rows.push_back(Row{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return rows;
}

// Turns the table's hex notation into the bytes themselves: "1b 5b 41" becomes ESC, "[" and "A".
// The pairs must be separated by blanks, and stoi throws on text that is no hex number, which
// fails the test.
std::string bytesOf(const std::string& hex)
{
    std::string out;
    // "-" marks a key for which the emulator sends nothing, so the decoder is fed no bytes at all.
    if (hex == "-") return out;
    std::stringstream stream(hex);
    std::string pair;
    while (stream >> pair) out += static_cast<char>(std::stoi(pair, nullptr, 16));
    return out;
}

// Keys as keyprobe shows them: "97", "0 45", joined by ", "; "-" for none.
std::string shown(const std::vector<Key>& keys)
{
    if (keys.empty()) return "-";
    std::string out;
    for (const Key& key : keys) {
        if (!out.empty()) out += ", ";
        // An extended key is written with a leading 0, as the PC reports it in two codes: F1 is "0
        // 59", while a plain "a" is "97". The parentheses are needed because + binds tighter than
        // the conditional.
        out += (key.extended ? "0 " : "") + std::to_string(key.code);
    }
    return out;
}

// Builds the decoder's key table from the entry of this emulator. The names are compared by
// content, as one side is a std::string.
TerminalKeys keysOf(const std::string& emulator)
{
    for (const Entry& entry : entries()) {
        if (emulator == entry.emulator) return terminalKeysFrom(entry.terminalName, entry.capabilities);
    }
    // Not fatal: the failure is recorded and an empty key table returned, so the remaining rows
    // are still checked.
    ADD_FAILURE() << "no terminfo entry for " << emulator;
    return {};
}

// Replays each row's bytes through a decoder set up for that row's emulator and compares the keys
// that come out with the decoded column.
TEST(EmulatorKeys, EveryMeasuredKeyDecodesAsTheTableSays)
{
    const std::vector<Row> rows = table();
    // Four emulators with 73 keys each, 292 rows in all. A missing or shortened table stops the
    // test here instead of passing with fewer checks. Adding a key or an emulator means changing
    // these numbers and the 73 in the printed summary.
    ASSERT_EQ(rows.size(), 4u * 73u);
    std::map<std::string, int> asThePc;
    for (const Row& row : rows) {
        // A new decoder for each row, so that bytes left waiting by one key cannot run into the
        // next.
        KeyDecoder decoder(true, keysOf(row.emulator));
        std::vector<Key> keys;
        for (const char byte : bytesOf(row.sent)) {
            // All bytes arrive with the time 0ms, as if in one burst, so no pause can split a
            // sequence. The cast gives bytes from 0x80 up their unsigned value where char is
            // signed. One byte can yield no key or several, hence the inner loop.
            for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), 0ms)) keys.push_back(key);
        }
        // Lets the waiting time run out. A lone ESC could still be the start of a sequence, so
        // such a key can be settled only once nothing more has come.
        for (const Key& key : decoder.timeout(200ms)) keys.push_back(key);
        // Compared as text, so a failure prints both sides in the table's own notation.
        EXPECT_EQ(shown(keys), row.decoded) << row.emulator << " " << row.key;
        // Compares two columns of the table, not the decoder's result: the count is for
        // information and decides nothing.
        if (row.decoded == row.pc) ++asThePc[row.emulator];
    }
    // An emulator without a single matching row has no element in the map and so gets no line.
    for (const auto& [emulator, count] : asThePc) std::cout << emulator << ": " << count << " of 73 as the PC\n";
}

// Looks only at the table and decodes nothing; that the decoded column is true is shown by the
// test before. Each row that differs from the PC must give one of three reasons in its note: the
// same bytes as another key, no bytes at all, or input that xdotool typed differently.
TEST(EmulatorKeys, AKeyThePcCodesOtherwiseIsOneTheEmulatorCannotTellApart)
{
    const std::vector<Row> rows = table();
    for (const Row& row : rows) {
        if (row.decoded == row.pc) continue;
        SCOPED_TRACE(row.emulator + " " + row.key + ": " + row.note);
        // rfind with position 0 can match only at the start, so this asks whether the note begins
        // with the words. The key's name follows after these 8 characters and runs to a ";" if
        // there is one: "same as F1; more" gives "F1". Without a ";" the length comes from npos
        // and substr takes the rest of the note.
        if (row.note.rfind("same as ", 0) == 0) {
            // "same as KEY": the emulator sends KEY's bytes for it.
            const std::string other = row.note.substr(8, row.note.find(';') - 8);
            bool found = false;
            for (const Row& candidate : rows) {
                // Only rows of the same emulator count, as the others may send different bytes for
                // a key of that name.
                if (candidate.emulator == row.emulator && candidate.key == other) {
                    found = true;
                    EXPECT_EQ(candidate.sent, row.sent);
                }
            }
            // The other key must have a row to compare with, unless the note says itself that it
            // is not in the table.
            EXPECT_TRUE(found || row.note.find("(not in the table") != std::string::npos);
        } else if (row.note.rfind("sends nothing", 0) == 0) {
            EXPECT_EQ(row.sent, "-");
        } else {
            // Any other note fails here, an empty one too: rfind then gives npos instead of 0.
            EXPECT_EQ(row.note.rfind("xdotool typed ", 0), 0u) << "a wrong key with no reason";
        }
    }
}

// Uses small hand-written capability lists instead of the full entries, so that each expectation
// hangs on one or two spellings.
TEST(EmulatorKeys, TheTerminalsOwnSpellingsDecideWhereTheBuiltInTableIsAmbiguous)
{
    // st without keypad mode, and the Linux console's Pause: CSI P is no F1
    // where terminfo's F1 is another spelling; elsewhere it stays F1.
    const TerminalKeys st = terminalKeysFrom("st-256color", {{"kf1", "\x1bOP"}, {"kdch1", "\x1b[3~"}});
    const TerminalKeys console = terminalKeysFrom("linux", {{"kf1", "\x1b[[A"}, {"kfnd", "\x1b[1~"}});
    const TerminalKeys unknown = terminalKeysFrom("dumb", {});
    // The same feeding and timeout as for the table rows, but a whole string of sequences goes
    // through one decoder. This also shows that it finds the end of each sequence without a pause
    // in between.
    const auto decode = [](const TerminalKeys& keys, const std::string& bytes) {
        KeyDecoder decoder(true, keys);
        std::vector<Key> out;
        for (const char byte : bytes) {
            for (const Key& key : decoder.feed(static_cast<std::uint8_t>(byte), 0ms)) out.push_back(key);
        }
        for (const Key& key : decoder.timeout(200ms)) out.push_back(key);
        return shown(out);
    };
    // ESC [ P gives "0 0" because this terminal's F1 is ESC O P, which follows and gives "0 59".
    // The third sequence is Delete, "0 83".
    EXPECT_EQ(decode(st, "\x1b[P\x1bOP\x1b[3~"), "0 0, 0 59, 0 83");
    EXPECT_EQ(decode(console, "\x1b[P\x1b[[A"), "0 0, 0 59");
    // With no capabilities given, nothing contradicts the built-in table, and ESC [ P is read as
    // F1.
    EXPECT_EQ(decode(unknown, "\x1b[P"), "0 59");
    // rxvt numbers its Shift+F3 as F13: the built-in table's reading stays.
    const TerminalKeys urxvt = terminalKeysFrom("rxvt-unicode-256color", {{"kf13", "\x1b[25~"}, {"kf21", "\x1b[23$"}});
    // The list calls these bytes kf13 and kf21, yet the expected codes are those of Shift+F3, "0
    // 86", and Shift+F11, "0 135".
    EXPECT_EQ(decode(urxvt, "\x1b[25~\x1b[23$"), "0 86, 0 135");
    // Modified grey keys by their capability: xterm's kDC5 is Ctrl+Delete.
    const TerminalKeys other = terminalKeysFrom("other", {{"kDC5", "\x1b[3;5q"}, {"kHOM", "\x1b[7;2q"}, {"kent", "\x1bOM"}});
    // The first two spellings differ from xterm's, ESC [ 3;5 ~ and ESC [ 1;2 H, so the capability
    // must have decided. Shift+Home gives the code of plain Home, 71, and the keypad's Enter gives
    // 13 without the leading 0.
    EXPECT_EQ(decode(other, "\x1b[3;5q\x1b[7;2q\x1bOM"), "0 147, 0 71, 13");
}

}  // namespace
}  // namespace rur
