// Arbitrary DATEN bytes through the program's conversion core, as batch
// mode and the dialog run it (the path located first, then the class
// directory, a second opening of DATEN and the class files), on the
// in-memory host. The input also chooses a failure of the host (which call,
// the how-manieth, which error) and the directory typed for DATEN.
// Whatever the bytes: no crash, DATEN unchanged, every file closed, no file
// anywhere but class files in the current directory, the progress told in
// its order, and each class's files, when told as done, hold what was
// told; as long as no failure has taken effect, the classes and pupils are
// those that DATEN's bytes hold by the rules of the format.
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
#include "fuzz_support.h"
#include "convert/class_files.h"
#include "convert/conversion_core.h"
#include "convert/daten_location.h"
#include "hostfs/dos_files.h"
#include "hostfs/dos_path.h"
#include "hostfs/memory_host.h"

namespace {

using rur::host::HostCall;
using rur::fuzzing::require;
using rur::host::MemoryHost;

constexpr std::size_t headerBytes = 4;
constexpr std::size_t typedAtMost = 31;
constexpr int datenRecord = 255;

// The classes that DATEN's bytes hold by the rules of the format, read
// here without the program's reader: names (blanks as "_") and class
// records.
struct ExpectedClass {
    std::string name;
    int classRecord = 0;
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
    std::string_view text(std::size_t from, std::size_t to) const
    {
        return std::string_view(reinterpret_cast<const char*>(bytes_.data() + from), to - from);
    }
    // The first blank at or after `from`, or the end of the record.
    std::size_t blankFrom(std::size_t from) const
    {
        const void* blank = std::memchr(bytes_.data() + from, ' ', datenRecord - from);
        return blank == nullptr ? datenRecord
                                : static_cast<std::size_t>(static_cast<const std::uint8_t*>(blank) - bytes_.data());
    }

private:
    std::array<std::uint8_t, datenRecord> bytes_{};
    std::size_t held_ = 0;
};

int numberOf(std::uint8_t high, std::uint8_t low)
{
    return high * 30 + low - 29;
}

std::vector<ExpectedClass> expectedClasses(const std::vector<std::uint8_t>& bytes)
{
    std::vector<ExpectedClass> classes;
    bool ended = false;
    for (int number = 2; number <= 50 && !ended; ++number) {
        const RawRecord record(bytes, number);
        for (std::size_t entry = 0; entry < 31 && !ended; ++entry) {
            const std::size_t at = entry * 8;
            ended = record[at + 5] == rur::listEndMarker || at + 5 >= record.held() ||
                    classes.size() == rur::classTableCapacity;
            if (!ended) {
                std::string name(record.text(at, at + 5));
                std::replace(name.begin(), name.end(), ' ', '_');
                classes.push_back({std::move(name), numberOf(record[at + 5], record[at + 6])});
            }
        }
    }
    return classes;
}

// The pupils of a class record into `pupils`: for each, the surname up to
// the first blank of its record, the first name up to the next, the birth
// date; an unreadable record has empty names and a blank birth date.
void addExpectedPupils(rur::fuzzing::PupilRecords& pupils, const std::vector<std::uint8_t>& bytes, int classRecord)
{
    if (classRecord < 1) return;
    const RawRecord list(bytes, classRecord);
    for (std::size_t p = 0; p < rur::pupilTableCapacity && list[62 + 4 * p] != rur::listEndMarker; ++p) {
        const int number = numberOf(list[62 + 4 * p], list[63 + 4 * p]);
        if (number < 1) {
            pupils.add("", "", "      ");
            continue;
        }
        const RawRecord record(bytes, number);
        const std::size_t first = record.blankFrom(6);
        const std::size_t second = first < datenRecord ? record.blankFrom(first + 1) : datenRecord;
        pupils.add(record.text(6, first), second > first + 1 ? record.text(first + 1, second) : std::string_view(),
                   record.text(59, 65));
    }
}

// The name a class file has in the current directory: the name itself,
// else the first in sorted order that differs from it only in case.
std::string hostName(const MemoryHost& host, const std::string& dosName)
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
    if (host.exists(name)) return name;
    for (const std::string& candidate : host.names(".")) {
        if (rur::sameNameIgnoringCase(candidate, name)) return candidate;
    }
    return name;
}

// Whether no two classes have class files of the same name, case ignored.
bool distinctClassNames(const std::vector<ExpectedClass>& classes)
{
    for (std::size_t a = 0; a < classes.size(); ++a) {
        for (std::size_t b = a + 1; b < classes.size(); ++b) {
            if (rur::sameNameIgnoringCase(classes[a].name, classes[b].name)) return false;
        }
    }
    return true;
}

// Whether the failure of the schedule has come due; an interruption of a
// call that is made again leaves no trace.
bool failureTookEffect(const MemoryHost& host, const std::optional<rur::host::InjectedFailure>& failure)
{
    if (!failure) return false;
    const int calls = host.calls(failure->call);
    const bool due = failure->occurrence == 0 ? calls > 0 : calls >= failure->occurrence;
    if (!due) return false;
    const bool madeAgain = failure->call == HostCall::open || failure->call == HostCall::readAt ||
                           failure->call == HostCall::writeAt || failure->call == HostCall::truncate ||
                           failure->call == HostCall::stat || failure->call == HostCall::statPath ||
                           failure->call == HostCall::removeFile;
    return !(madeAgain && failure->error == MemoryHost::interruption && failure->occurrence != 0);
}

// What the core tells, checked as it comes: the order, the holds, and the
// files of each class when it is done; while no failure has taken effect,
// also that the class is the next one DATEN's bytes hold.
class CheckedProgress final : public rur::ConversionProgress {
public:
    CheckedProgress(const MemoryHost& host, const std::optional<rur::host::InjectedFailure>& failure,
                    const std::vector<std::uint8_t>& datenBytes, const rur::fuzzing::CountingHold& interruptions)
        : host_(host), failure_(failure), datenBytes_(datenBytes), interruptions_(interruptions),
          expected_(expectedClasses(datenBytes))
    {
    }

    void directoryRead(const rur::DirectoryScan& scan) override
    {
        require(!directoryRead_ && scan.classCount >= 1 && scan.classCount <= rur::classTableCapacity);
        if (!failureTookEffect(host_, failure_)) require(scan.classCount == static_cast<int>(expected_.size()));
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
        // A class that fails ends the run: none before is left half told.
        require(listBegun_ && interruptions_.depth == 0 && pupils_ == 0 && !listed_);
        ++classesAsked_;
        return false;
    }
    void pupilConverted(const rur::ClassEntry& entry, const rur::PupilData& pupil) override
    {
        require(listBegun_ && interruptions_.depth == 1 && pupil.birthDate.size() == 6 && !listed_);
        require(pupils_ < entry.pupilCount && entry.pupilCount <= rur::pupilTableCapacity);
        if (pupils_ == 0) records_.clear();
        records_.add(pupil.surname, pupil.firstName, pupil.birthDate);
        ++pupils_;
    }
    void pupilsListed(const rur::ClassEntry& entry) override
    {
        require(interruptions_.depth == 1 && pupils_ == entry.pupilCount && !listed_);
        listed_ = true;
    }
    void classConverted(const rur::ClassEntry& entry, const std::string& headerFile,
                        const std::string& nameFile) override
    {
        require(interruptions_.depth == 1 && pupils_ == entry.pupilCount && listed_);
        listed_ = false;
        rur::fuzzing::checkClassFiles(host_, hostName(host_, headerFile), hostName(host_, nameFile), entry.className,
                                      records_.bytes());
        if (!failureTookEffect(host_, failure_)) {
            // The classes before without pupils have no files.
            while (nextExpected_ < expected_.size() && !hasPupils(expected_[nextExpected_])) ++nextExpected_;
            require(nextExpected_ < expected_.size() && classesAsked_ == nextExpected_ + 1);
            const ExpectedClass& expected = expected_[nextExpected_];
            require(entry.className == expected.name);
            expectedRecords_.clear();
            addExpectedPupils(expectedRecords_, datenBytes_, expected.classRecord);
            require(std::ranges::equal(records_.bytes(),
                                       expectedRecords_.bytes()));
            ++nextExpected_;
        }
        ++converted_;
        pupils_ = 0;
    }

    bool listBegun() const { return listBegun_; }
    int converted() const { return converted_; }
    const std::vector<ExpectedClass>& expected() const { return expected_; }
    // The classes with pupils that DATEN holds after those converted.
    std::vector<const ExpectedClass*> expectedLeft() const
    {
        std::vector<const ExpectedClass*> left;
        for (std::size_t c = nextExpected_; c < expected_.size(); ++c) {
            if (hasPupils(expected_[c])) left.push_back(&expected_[c]);
        }
        return left;
    }

private:
    bool hasPupils(const ExpectedClass& expected) const
    {
        if (expected.classRecord < 1) return false;
        return RawRecord(datenBytes_, expected.classRecord)[62] != rur::listEndMarker;
    }

    const MemoryHost& host_;
    const std::optional<rur::host::InjectedFailure>& failure_;
    const std::vector<std::uint8_t>& datenBytes_;
    const rur::fuzzing::CountingHold& interruptions_;
    const std::vector<ExpectedClass> expected_;
    bool directoryRead_ = false;
    bool listBegun_ = false;
    rur::DirectoryScan scan_;
    int pupils_ = 0;
    bool listed_ = false;
    int converted_ = 0;
    std::size_t classesAsked_ = 0;
    std::size_t nextExpected_ = 0;
    rur::fuzzing::PupilRecords records_;
    rur::fuzzing::PupilRecords expectedRecords_;
};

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
    const std::uint8_t callChoice = data[0] % 12;
    std::optional<rur::host::InjectedFailure> failure;
    if (callChoice < 11) {
        failure = rur::host::InjectedFailure{static_cast<HostCall>(callChoice), "", data[1] % 16, rur::fuzzing::scheduledError(data[2])};
        host.inject(*failure);
    }

    // The typed directory, mapped as the dialog maps it: never a failure
    // that ends anything, and a path of the host's own or none.
    const rur::MappedPath mapped = rur::mapDosPath(host, typed + "\\DATEN");
    require(mapped.error != rur::err::none || mapped.hostPath.find('\0') == std::string::npos);

    rur::ConversionTables tables;
    rur::fuzzing::CountingHold interruptions;
    CheckedProgress progress(host, failure, datenBytes, interruptions);
    std::optional<rur::ConversionResult> result;
    {
        rur::DosFiles files(host);
        // A path that does not lead to DATEN is typed again in the dialog;
        // here the right one follows.
        std::optional<std::string> datenPath = rur::locateDaten(files, typed);
        if (!datenPath) datenPath = rur::locateDaten(files, "DATEN");
        if (datenPath) result = rur::convertDaten(tables, files, *datenPath, progress, interruptions);
        files.closeAll();
        require(files.openCount() == 0 && interruptions.depth == 0);
    }
    const bool undisturbed = !failureTookEffect(host, failure);
    host.clearFailures();
    rur::fuzzing::checkOnlyClassFiles(host, "Daten", "Daten/DATEN", datenBytes);
    if (!result) {
        require(!undisturbed);
        return 0;
    }
    switch (result->end) {
    case rur::ConversionEnd::finished:
        require(progress.listBegun());
        // A directory that could not be listed leaves names as typed, which
        // can pair a header with another class's name file.
        if (!failure || (failure->call != HostCall::listDirectory && failure->call != HostCall::pathKind)) {
            rur::fuzzing::checkClassFilesAgree(host);
        }
        if (undisturbed) require(progress.expectedLeft().empty());
        break;
    case rur::ConversionEnd::stopped: std::abort();  // nobody asked to stop
    case rur::ConversionEnd::noClasses:
        require(progress.converted() == 0 && !progress.listBegun());
        if (undisturbed) require(progress.expected().empty());
        break;
    case rur::ConversionEnd::failed:
        require(result->failure.number != rur::err::none && !result->failure.dosName.empty());
        // The class that failed took back the files made for it, so every
        // header left has its whole name file; unless two classes share
        // their files, names could not be looked up, or taking back failed.
        if (distinctClassNames(progress.expected()) &&
            (!failure || (failure->call != HostCall::listDirectory && failure->call != HostCall::pathKind &&
                          failure->call != HostCall::statPath && failure->call != HostCall::removeFile))) {
            rur::fuzzing::checkClassFilesAgree(host);
        }
        // Nothing failed that the program could notice: a class name that
        // cannot be a file name ended the run, or one that differs only in
        // case from a class converted before (their files would be one on
        // a file system that ignores case).
        if (undisturbed) {
            const std::vector<const ExpectedClass*> left = progress.expectedLeft();
            require(!left.empty() && result->failure.dosName == rur::classHeaderFileName(left.front()->name));
            const auto caseTwin = [&](const ExpectedClass& before) {
                return progress.converted() > 0 && &before < left.front() &&
                       before.name != left.front()->name &&
                       rur::sameNameIgnoringCase(rur::cp437::toUtf8(before.name), rur::cp437::toUtf8(left.front()->name));
            };
            require(result->failure.number == rur::err::badFileName ||
                    (result->failure.number == rur::err::pathFileAccessError &&
                     std::any_of(progress.expected().begin(), progress.expected().end(), caseTwin)));
        }
        break;
    }
    return 0;
}
