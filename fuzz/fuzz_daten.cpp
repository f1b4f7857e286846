// Arbitrary DATEN bytes through the reader and the class-file writers, as
// the conversion runs them, on the in-memory host. The input also chooses a
// failure of the host (which call, the how-manieth, which error) and the
// directory typed for DATEN. Whatever the bytes: no crash, DATEN unchanged,
// every file closed, and no file anywhere but class files in the current
// directory.
//
// Input: byte 0 the call that fails (or none), byte 1 which one of them,
// byte 2 the error, byte 3 the length n of the typed directory (at most 31),
// n bytes of it, and the rest DATEN.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/class_files.h"
#include "convert/daten_reader.h"
#include "convert/program_state.h"
#include "hostfs/dos_files.h"
#include "hostfs/dos_path.h"
#include "hostfs/host_errors.h"
#include "hostfs/memory_host.h"

namespace {

using rur::host::HostCall;
using rur::host::MemoryHost;

constexpr std::size_t headerBytes = 4;
constexpr std::size_t typedAtMost = 31;

// The error of the schedule: one of the table's codes, an interruption, or
// a code no table knows.
int errorOf(std::uint8_t choice)
{
    const auto table = rur::hostErrorTable();
    const std::size_t index = choice % (table.size() + 2);
    if (index < table.size()) return table[index].hostError;
    return index == table.size() ? MemoryHost::interruption : MemoryHost::unknownCode;
}

void convert(rur::ProgramState& state, rur::DosFiles& files, const std::string& datenPath)
{
    // As the dialog: the test that DATEN is there, the scan, a second opening.
    state.lastError = rur::err::none;
    if (const auto there = files.openForReading(datenPath)) files.close(*there);
    if (state.lastError != rur::err::none) return;
    auto daten = rur::openDatenFile(files, datenPath);
    if (!daten) return;
    const rur::DirectoryScan scan = rur::readClassDirectory(state, *daten);
    if (state.lastError != rur::err::none) return;
    daten.reset();
    daten = rur::openDatenFile(files, datenPath);
    if (!daten) return;

    const rur::KeptListings listed(files);
    for (int s = 1; s <= scan.classCount; ++s) {
        rur::ClassEntry& entry = state.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(rur::readPupilList(state, *daten, s));
        if (entry.pupilCount == 0) continue;
        rur::replaceClassNameBlanks(entry);
        const std::string header = rur::classHeaderFileName(entry.className, state.dataDirPrefix);
        if (!rur::writeHeaderFile(files, header, entry.className, entry.pupilCount)) return;
        rur::PupilRecordWriter writer;
        if (!writer.open(files, rur::nameFileName(header))) return;
        for (int p = 1; p <= entry.pupilCount; ++p) {
            const rur::PupilData pupil = rur::readPupil(*daten, state.pupilTable[static_cast<std::size_t>(p)]);
            if (pupil.birthDate.size() != 6) std::abort();
            writer.write(pupil);
        }
        if (!writer.close()) return;
    }
}

bool isClassFile(const std::string& path)
{
    return path.find('/') == std::string::npos && path.size() >= 7 &&
           (path.ends_with("RUR.DAK") || path.ends_with("RUR.NAM"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < headerBytes) return 0;
    const std::size_t typedLength = std::min<std::size_t>(data[3] % (typedAtMost + 1), size - headerBytes);
    const std::string typed(reinterpret_cast<const char*>(data + headerBytes), typedLength);
    const std::vector<std::uint8_t> datenBytes(data + headerBytes + typedLength, data + size);

    MemoryHost host;
    host.addDirectory("Daten");
    host.addFile("Daten/DATEN", datenBytes);
    host.setHomeDirectory(std::string("Daten"));
    const std::uint8_t callChoice = data[0] % 10;
    if (callChoice < 9) {
        host.inject({static_cast<HostCall>(callChoice), "", data[1] % 16, errorOf(data[2])});
    }

    // The typed directory, mapped as the dialog maps it: never a failure
    // that ends anything, and a path of the host's own or none.
    const rur::MappedPath mapped = rur::mapDosPath(host, typed + "\\DATEN");
    if (mapped.error == rur::err::none && mapped.hostPath.find('\0') != std::string::npos) std::abort();
    // A directory that does not hold DATEN is typed again in the dialog;
    // here the right one follows.
    std::string datenPath = typed + "\\DATEN";
    {
        rur::ProgramState probe;
        rur::DosFiles files(host, probe.lastError);
        if (const auto there = files.openForReading(datenPath)) {
            files.close(*there);
        } else {
            datenPath = "DATEN\\DATEN";
        }
    }

    rur::ProgramState state;
    {
        rur::DosFiles files(host, state.lastError);
        convert(state, files, datenPath);
        files.closeAll();
        if (files.openCount() != 0) std::abort();
    }
    if (host.openFiles() != 0) std::abort();
    if (host.fileBytes("Daten/DATEN") != datenBytes) std::abort();
    for (const std::string& path : host.allPaths()) {
        if (path != "Daten" && path != "Daten/DATEN" && !isClassFile(path)) std::abort();
    }
    return 0;
}
