// Writes a DATEN with invented pupils into a directory, for trying rur-s:
// a few classes, umlauts in code page 437, a class of 41 pupils, a class
// without pupils and a class name with blanks.
#include <cstdio>
#include <string>
#include <vector>

#include "daten_builder/daten_builder.h"

namespace {

using rur::testdata::ClassSpec;
using rur::testdata::DatenSpec;
using rur::testdata::PupilSpec;

const std::vector<std::string> surnames = {
    "Amselbach", "Birkenfels", "D\x94rrwang", "Eichstetter", "Falkenried", "Gr\x81nhagel", "Holzapfler",
    "Ilmberger", "Kr\x84henb\x81hl", "Lindw\x94rth", "Moosleitner", "N\x81ssler", "Ottenbrunn", "Pfeiffenrath",
    "Quellmoser", "Rosst\x84usch", "Schlehdorn", "Tannreuth", "\x9A" "belacker", "Vogelsang", "Wiesgrund",
};

const std::vector<std::string> firstNames = {
    "Anna", "Bj\x94rn", "Clara", "David", "Elif", "Felix", "Greta", "Hannes", "Ida", "Jonas", "K\x84the",
    "Lukas", "Mila", "Niklas", "\x99" "zlem", "Paul", "Rosa", "Sven", "Tilda", "Ufuk", "Vera", "J\x81rgen",
};

std::string birthDate(int serial, int yearOfBirth)
{
    const int day = 1 + serial * 7 % 28;
    const int month = 1 + serial * 5 % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", day, month, yearOfBirth % 100);
    return text;
}

std::vector<PupilSpec> pupils(int count, int first, int yearOfBirth)
{
    std::vector<PupilSpec> list;
    for (int p = 0; p < count; ++p) {
        const int serial = first + p;
        const auto s = static_cast<std::size_t>(serial * 13 % static_cast<int>(surnames.size()));
        const auto f = static_cast<std::size_t>(serial * 7 % static_cast<int>(firstNames.size()));
        list.push_back({surnames[s], firstNames[f], birthDate(serial, yearOfBirth), {}});
    }
    return list;
}

DatenSpec demo()
{
    DatenSpec layout;
    layout.classes.push_back({"5a   ", pupils(12, 1, 1980), {}});
    std::vector<PupilSpec> sixB = pupils(9, 20, 1979);
    sixB.push_back({"van", "Dalen Mira", "170579", {}});  // a surname with a blank in it
    layout.classes.push_back({"6b   ", sixB, {}});
    layout.classes.push_back({"7c   ", {}, {}});
    layout.classes.push_back({"8a   ", pupils(41, 40, 1977), {}});
    layout.classes.push_back({"10 B ", pupils(7, 90, 1975), {}});
    layout.classes.push_back({"\x9A" "bg  ", pupils(3, 100, 1974), {}});  // an umlaut in the file name
    return layout;
}

}  // namespace

constexpr const char* usage =
    "usage: make-demo-daten DIRECTORY\n"
    "Writes DIRECTORY/DATEN with invented pupils for trying rur-s and prints its path.\n"
    "  -h, --help  show this help\n";

int main(int argc, char** argv)
{
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "-h" || argument == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    // A directory whose name starts with "-" can still be given as ./-name.
    if (argc != 2 || argument.empty() || argument.front() == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string path = argument + "/DATEN";
    if (!rur::testdata::writeDaten(path, demo())) {
        std::fprintf(stderr, "make-demo-daten: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
