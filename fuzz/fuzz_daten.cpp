// Arbitrary DATEN bytes through the reader and the class-file writers, as
// the conversion runs them. Whatever the bytes: no crash, DATEN unchanged,
// and no file anywhere but class files in the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/class_files.h"
#include "convert/daten_reader.h"
#include "convert/program_state.h"
#include "hostfs/dos_files.h"
#include "hostfs/posix_host.h"

namespace {

namespace fs = std::filesystem;

struct Sandbox {
    fs::path root;
    fs::path work;
    fs::path daten;

    Sandbox()
    {
        char pattern[] = "/tmp/rur-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        root = pattern;
        work = root / "work";
        fs::create_directories(work / "daten");
        daten = work / "daten" / "DATEN";
        if (chdir(work.c_str()) != 0) std::abort();
    }
    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

std::vector<char> contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void convert(rur::ProgramState& state, rur::DosFiles& files)
{
    auto daten = rur::openDatenFile(files, "DATEN\\DATEN");
    if (!daten) return;
    const rur::DirectoryScan scan = rur::readClassDirectory(state, *daten);
    if (state.lastError != 0) return;
    for (int s = 1; s <= scan.classCount; ++s) {
        rur::ClassEntry& entry = state.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(rur::readPupilList(state, *daten, s));
        if (entry.pupilCount == 0) continue;
        rur::replaceClassNameBlanks(entry);
        const std::string header = rur::classHeaderFileName(entry.className, state.dataDirPrefix);
        if (!rur::writeHeaderFile(files, header, entry.className, entry.pupilCount)) continue;
        const std::string names = rur::nameFileName(header);
        rur::PupilRecordWriter writer;
        if (!writer.open(files, names)) continue;
        for (int p = 1; p <= entry.pupilCount; ++p) {
            const rur::PupilData pupil = rur::readPupil(*daten, state.pupilTable[static_cast<std::size_t>(p)]);
            if (pupil.birthDate.size() != 6) std::abort();
            writer.write(pupil);
        }
        writer.close();
    }
}

bool isClassFile(const std::string& name)
{
    return name.size() >= 7 && (name.ends_with("RUR.DAK") || name.ends_with("RUR.NAM"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Sandbox sandbox;
    {
        std::ofstream out(sandbox.daten, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<char> before = contentOf(sandbox.daten);

    rur::ProgramState state;
    rur::host::PosixHost posix;
    rur::DosFiles files(posix, state.lastError);
    convert(state, files);
    files.closeAll();

    if (contentOf(sandbox.daten) != before) std::abort();
    for (const auto& item : fs::directory_iterator(sandbox.root)) {
        if (item.path() != sandbox.work) std::abort();  // something escaped the current directory
    }
    for (const auto& item : fs::directory_iterator(sandbox.work)) {
        const std::string name = item.path().filename().string();
        if (name == "daten") continue;
        if (!item.is_regular_file() || !isClassFile(name)) std::abort();
        fs::remove(item.path());
    }
    for (const auto& item : fs::directory_iterator(sandbox.work / "daten")) {
        if (item.path().filename() != "DATEN") std::abort();
    }
    return 0;
}
