#include "max_daten.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rur::bench {
namespace {

// Surnames of up to 20 and first names of up to 15 characters, with
// umlauts, so that every field of a name record is filled now and then.
const std::vector<std::string> surnames = {
    "Amselbach-Hohenfurt", "Birkenfels", "D\x94rrwangermoosleit", "Eichstetter", "Falkenried",
    "Gr\x81nhagel", "Holzapfler", "Ilmberger", "Kr\x84henb\x81hlmeister", "Lindw\x94rth", "Moosleitner",
    "N\x81ssler", "Ottenbrunn", "Pfeiffenrath", "Quellmoser", "Rosst\x84uschergraben", "Schlehdorn",
    "Tannreuth", "\x9A" "belacker", "Vogelsang", "Wiesgrund",
};

const std::vector<std::string> firstNames = {
    "Anna-Katharina", "Bj\x94rn", "Clara", "David", "Elif", "Felix", "Greta", "Hannes", "Ida", "Jonas",
    "K\x84the", "Lukas", "Mila", "Niklas", "\x99" "zlem", "Paul", "Rosa", "Sven", "Tilda", "Ufuk",
    "Vera", "J\x81rgen-Maximilian",
};

std::string birthDate(int serial)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", 1 + serial * 7 % 28, 1 + serial * 5 % 12, 70 + serial % 20);
    return text;
}

std::string className(int index)
{
    // 5a .. 13e: grades 5 to 13, letters a to f, blank-filled to 5.
    std::string name = std::to_string(5 + index / 6) + static_cast<char>('a' + index % 6);
    name.resize(5, ' ');
    return name;
}

}  // namespace

testdata::DatenSpec maximalDatenSpec()
{
    constexpr int classes = 50;
    constexpr int pupilsPerClass = 41;
    testdata::DatenSpec layout;
    for (int c = 0; c < classes; ++c) {
        testdata::ClassSpec klass;
        klass.name = className(c);
        for (int p = 0; p < pupilsPerClass; ++p) {
            const int serial = c * pupilsPerClass + p;
            const auto s = static_cast<std::size_t>(serial * 13 % static_cast<int>(surnames.size()));
            const auto f = static_cast<std::size_t>(serial * 7 % static_cast<int>(firstNames.size()));
            klass.pupils.push_back({surnames[s], firstNames[f], birthDate(serial), {}});
        }
        layout.classes.push_back(klass);
    }
    return layout;
}

}  // namespace rur::bench
