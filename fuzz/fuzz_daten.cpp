// Arbitrary DATEN bytes through the program's conversion core, as batch
// mode and the dialog run it (the path located first, then the class
// directory, a second opening of DATEN and the class files), on the
// in-memory host. The input also chooses a failure of the host (which call,
// the how-manieth, which error) and the directory typed for DATEN.
// Whatever the bytes: no crash, DATEN unchanged, every file closed, no file
// anywhere but class files in the current directory, the progress told in
// its order, and the class files told as done hold what was told; when no
// failure took effect, the classes and pupils are those that DATEN's bytes
// hold by the rules of the format.
//
// Input: byte 0 the call that fails (or none), byte 1 which one of them,
// byte 2 the error, byte 3 the length n of the typed directory (at most 31),
// n bytes of it, and the rest DATEN.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "class_file_checks.h"
#include "convert/class_files.h"
#include "convert/conversion_core.h"
#include "convert/daten_location.h"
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
constexpr int datenRecord = 255;

void require(bool holds)
{
    if (!holds) std::abort();
}

// The error of the schedule: one of the table's codes, an interruption, or
// a code no table knows.
int errorOf(std::uint8_t choice)
{
    const auto table = rur::hostErrorTable();
    const std::size_t index = choice % (table.size() + 2);
    if (index < table.size()) return table[index].hostError;
    return index == table.size() ? MemoryHost::interruption : MemoryHost::unknownCode;
}

struct Interruptions final : rur::InterruptionHold {
    int depth = 0;
    void hold() override { ++depth; }
    void release() override
    {
        require(depth > 0);
        --depth;
    }
};

struct ConvertedClass {
    std::string className;
    std::string headerFile;
    std::string nameFile;
    std::vector<rur::PupilData> pupils;
};

// What the core tells, checked for its order as it comes.
class RecordedProgress final : public rur::ConversionProgress {
public:
    explicit RecordedProgress(const Interruptions& interruptions) : interruptions_(interruptions) {}

    void directoryRead(const rur::DirectoryScan& scan) override
    {
        require(!directoryRead_ && scan.classCount >= 1 && scan.classCount <= rur::classTableCapacity);
        directoryRead_ = true;
        scan_ = scan;
    }
    void listBegins() override
    {
        require(directoryRead_ && !listBegun_);
        listBegun_ = true;
    }
    bool stopRequested() override
    {
        require(listBegun_ && interruptions_.depth == 0);
        return false;
    }
    void pupilConverted(const rur::ClassEntry& entry, const rur::PupilData& pupil) override
    {
        require(listBegun_ && interruptions_.depth == 1 && pupil.birthDate.size() == 6);
        if (pending_.pupils.empty()) {
            pending_.className = entry.className;
            pending_.pupils.reserve(static_cast<std::size_t>(entry.pupilCount));
        }
        require(pending_.className == entry.className && static_cast<int>(pending_.pupils.size()) < entry.pupilCount);
        pending_.pupils.push_back(pupil);
    }
    void classConverted(const rur::ClassEntry& entry, const std::string& headerFile,
                        const std::string& nameFile) override
    {
        require(interruptions_.depth == 1 && entry.className == pending_.className &&
                static_cast<int>(pending_.pupils.size()) == entry.pupilCount);
        pending_.headerFile = headerFile;
        pending_.nameFile = nameFile;
        converted.push_back(std::move(pending_));
        pending_ = {};
    }

    const rur::DirectoryScan& scan() const { return scan_; }
    bool listBegun() const { return listBegun_; }

    std::vector<ConvertedClass> converted;

private:
    const Interruptions& interruptions_;
    bool directoryRead_ = false;
    bool listBegun_ = false;
    rur::DirectoryScan scan_;
    ConvertedClass pending_;
};

// The classes with pupils that DATEN's bytes hold by the rules of the
// format, read here without the program's reader.
struct ExpectedDaten {
    int classCount = 0;
    std::vector<ConvertedClass> classes;  // those with pupils, names with "_" for blanks
};

// A record of DATEN, zeros past the end of the file.
class RawRecord {
public:
    RawRecord(const std::vector<std::uint8_t>& bytes, int number)
    {
        const std::size_t start = static_cast<std::size_t>(number - 1) * datenRecord;
        held_ = start < bytes.size() ? std::min<std::size_t>(datenRecord, bytes.size() - start) : 0;
        if (held_ > 0) std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), held_, bytes_.begin());
    }

    std::uint8_t operator[](std::size_t at) const { return bytes_[at]; }
    std::size_t held() const { return held_; }
    std::string text(std::size_t from, std::size_t to) const
    {
        return std::string(reinterpret_cast<const char*>(bytes_.data() + from), to - from);
    }
    // The first blank at or after `from`, or the end of the record.
    std::size_t blankFrom(std::size_t from) const
    {
        const void* blank = std::memchr(bytes_.data() + from, ' ', datenRecord - from);
        return blank == nullptr ? datenRecord : static_cast<std::size_t>(static_cast<const std::uint8_t*>(blank) - bytes_.data());
    }

private:
    std::array<std::uint8_t, datenRecord> bytes_{};
    std::size_t held_ = 0;
};

int numberOf(std::uint8_t high, std::uint8_t low)
{
    return high * 30 + low - 29;
}

rur::PupilData expectedPupil(const std::vector<std::uint8_t>& bytes, int number)
{
    if (number < 1) return {"", "", "      "};
    const RawRecord record(bytes, number);
    const std::size_t first = record.blankFrom(6);
    const std::size_t second = first < datenRecord ? record.blankFrom(first + 1) : datenRecord;
    rur::PupilData pupil;
    pupil.surname = record.text(6, first);
    if (second > first + 1) pupil.firstName = record.text(first + 1, second);
    pupil.birthDate = record.text(59, 65);
    return pupil;
}

ExpectedDaten expectedDaten(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::pair<std::string, int>> classes;  // name, class record
    bool ended = false;
    for (int number = 2; number <= 50 && !ended; ++number) {
        const RawRecord record(bytes, number);
        for (std::size_t entry = 0; entry < 31 && !ended; ++entry) {
            const std::size_t at = entry * 8;
            ended = record[at + 5] == rur::listEndMarker || at + 5 >= record.held() || classes.size() == 50;
            if (!ended) classes.emplace_back(record.text(at, at + 5), numberOf(record[at + 5], record[at + 6]));
        }
    }
    ExpectedDaten expected;
    expected.classCount = static_cast<int>(classes.size());
    for (auto& [name, classRecord] : classes) {
        if (classRecord < 1) continue;
        const RawRecord record(bytes, classRecord);
        ConvertedClass converted;
        std::replace(name.begin(), name.end(), ' ', '_');
        converted.className = name;
        converted.pupils.reserve(rur::pupilTableCapacity);
        for (std::size_t p = 0; p < 41 && record[62 + 4 * p] != rur::listEndMarker; ++p) {
            converted.pupils.push_back(expectedPupil(bytes, numberOf(record[62 + 4 * p], record[63 + 4 * p])));
        }
        if (!converted.pupils.empty()) expected.classes.push_back(std::move(converted));
    }
    return expected;
}

bool samePupils(const std::vector<rur::PupilData>& left, const std::vector<rur::PupilData>& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const auto& a, const auto& b) {
        return a.surname == b.surname && a.firstName == b.firstName && a.birthDate == b.birthDate;
    });
}

// The name a class file has in the current directory: the name itself,
// else the first in sorted order that differs from it only in case.
class HostNames {
public:
    explicit HostNames(const MemoryHost& host) : names_(host.names(".")) {}

    std::string find(const std::string& dosName) const
    {
        // Bytes from 128 up are the code page's letters; the others stay.
        std::string name;
        for (const char c : dosName) {
            const auto code = static_cast<std::uint8_t>(c);
            if (code < 128) {
                name += c;
            } else {
                rur::cp437::appendUtf8(name, rur::cp437::toUnicode(code));
            }
        }
        if (std::binary_search(names_.begin(), names_.end(), name)) return name;
        for (const std::string& candidate : names_) {
            if (rur::sameNameIgnoringCase(candidate, name)) return candidate;
        }
        return name;
    }

private:
    std::vector<std::string> names_;
};

// Whether the failure of the schedule came due during the run; an
// interruption of a call that is made again leaves no trace.
bool failureTookEffect(const MemoryHost& host, const rur::host::InjectedFailure& failure)
{
    const int calls = host.calls(failure.call);
    const bool due = failure.occurrence == 0 ? calls > 0 : calls >= failure.occurrence;
    if (!due) return false;
    const bool madeAgain = failure.call == HostCall::open || failure.call == HostCall::readAt ||
                           failure.call == HostCall::writeAt || failure.call == HostCall::truncate ||
                           failure.call == HostCall::stat;
    return !(madeAgain && failure.error == MemoryHost::interruption && failure.occurrence != 0);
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
    std::optional<rur::host::InjectedFailure> failure;
    if (callChoice < 9) {
        failure = rur::host::InjectedFailure{static_cast<HostCall>(callChoice), "", data[1] % 16, errorOf(data[2])};
        host.inject(*failure);
    }

    // The typed directory, mapped as the dialog maps it: never a failure
    // that ends anything, and a path of the host's own or none.
    const rur::MappedPath mapped = rur::mapDosPath(host, typed + "\\DATEN");
    require(mapped.error != rur::err::none || mapped.hostPath.find('\0') == std::string::npos);

    rur::ProgramState state;
    Interruptions interruptions;
    RecordedProgress progress(interruptions);
    std::optional<rur::ConversionResult> result;
    {
        rur::DosFiles files(host, state.lastError);
        // A path that does not lead to DATEN is typed again in the dialog;
        // here the right one follows.
        std::optional<std::string> datenPath = rur::locateDaten(state, files, typed);
        if (!datenPath) datenPath = rur::locateDaten(state, files, "DATEN");
        if (datenPath) result = rur::convertDaten(state, files, *datenPath, progress, interruptions);
        files.closeAll();
        require(files.openCount() == 0 && interruptions.depth == 0);
    }
    const bool undisturbed = !failure || !failureTookEffect(host, *failure);
    host.clearFailures();
    rur::fuzzing::checkOnlyClassFiles(host, "Daten", "Daten/DATEN", datenBytes);
    if (!result) {
        require(!undisturbed);
        return 0;
    }

    // The files of the classes told as done, where no later class and no
    // failed one took either name.
    const HostNames onHost(host);
    struct Written {
        std::string headerPath;
        std::string namePath;
        const ConvertedClass* converted;
    };
    std::vector<Written> lastWritten;
    const auto dropWriters = [&](const std::string& headerPath, const std::string& namePath) {
        std::erase_if(lastWritten, [&](const Written& w) { return w.headerPath == headerPath || w.namePath == namePath; });
    };
    for (const ConvertedClass& converted : progress.converted) {
        const std::string headerPath = onHost.find(converted.headerFile);
        const std::string namePath = onHost.find(converted.nameFile);
        dropWriters(headerPath, namePath);
        lastWritten.push_back({headerPath, namePath, &converted});
    }
    if (result->end == rur::ConversionEnd::failed) {
        require(state.lastError != rur::err::none && !result->failedFile.empty());
        const std::string& failed = result->failedFile;
        if (failed.ends_with("RUR.DAK") || failed.ends_with("RUR.NAM")) {
            const std::string stem = failed.substr(0, failed.size() - 3);
            dropWriters(onHost.find(stem + "DAK"), onHost.find(stem + "NAM"));
        }
    }
    for (const Written& written : lastWritten) {
        rur::fuzzing::checkClassFiles(host, written.headerPath, written.namePath, written.converted->className,
                                      written.converted->pupils);
    }

    switch (result->end) {
    case rur::ConversionEnd::finished:
        require(progress.listBegun());
        for (int s = 1; s <= progress.scan().classCount; ++s) {
            const rur::ClassEntry& entry = state.classTable[static_cast<std::size_t>(s)];
            require(entry.pupilCount >= 0 && entry.pupilCount <= rur::pupilTableCapacity);
        }
        // A directory that could not be listed leaves names as typed, which
        // can pair a header with another class's name file.
        if (!failure || (failure->call != HostCall::listDirectory && failure->call != HostCall::pathKind)) {
            rur::fuzzing::checkClassFilesAgree(host);
        }
        break;
    case rur::ConversionEnd::stopped: std::abort();  // nobody asked to stop
    case rur::ConversionEnd::noClasses: require(progress.converted.empty() && !progress.listBegun()); break;
    case rur::ConversionEnd::failed: break;
    }
    if (!undisturbed) return 0;

    // Nothing failed that the program could notice: the conversion is that
    // of the format's rules, up to a class whose name cannot be a file name.
    const ExpectedDaten expected = expectedDaten(datenBytes);
    require(progress.converted.size() <= expected.classes.size());
    for (std::size_t c = 0; c < progress.converted.size(); ++c) {
        require(progress.converted[c].className == expected.classes[c].className &&
                samePupils(progress.converted[c].pupils, expected.classes[c].pupils));
    }
    switch (result->end) {
    case rur::ConversionEnd::finished:
        require(progress.scan().classCount == expected.classCount &&
                progress.converted.size() == expected.classes.size());
        break;
    case rur::ConversionEnd::noClasses: require(expected.classCount == 0); break;
    case rur::ConversionEnd::failed:
        require(state.lastError == rur::err::badFileName && progress.converted.size() < expected.classes.size() &&
                result->failedFile ==
                    rur::classHeaderFileName(expected.classes[progress.converted.size()].className, ""));
        break;
    case rur::ConversionEnd::stopped: break;
    }
    return 0;
}
