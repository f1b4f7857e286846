// Writes the maximal DATEN (50 classes of 41 invented pupils) into a
// directory, for measuring whole runs of rur-s.
#include <cstdio>
#include <string>

#include "max_daten.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-max-daten <directory>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/DATEN";
    if (!rur::testdata::writeDaten(path, rur::bench::maximalDatenSpec())) {
        std::fprintf(stderr, "make-max-daten: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
