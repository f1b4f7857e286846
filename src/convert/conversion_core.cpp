#include "convert/conversion_core.h"

#include <cstdint>
#include <optional>

#include "base/error_convention.h"
#include "convert/class_files.h"

namespace rur {
namespace {

ConversionResult failure(std::string fileName)
{
    return {ConversionEnd::failed, std::move(fileName)};
}

// The class files hold DATEN's pupils: group and others may read and write
// them no more than they may DATEN, and the owner may always read and write
// them again (a read-only DATEN from a diskette still allows a second run).
constexpr std::uint32_t ownerReadWrite = 0600;
constexpr std::uint32_t groupAndOthersReadWrite = 0066;

std::uint32_t classFilePermissions(std::uint32_t datenPermissions)
{
    return ownerReadWrite | (datenPermissions & groupAndOthersReadWrite);
}

// The class files that this run created for a class that then failed are
// removed, so that the grading program finds no empty header and no header
// without its name file; a file that was there before stays as the failed
// write left it.
class CreatedFilesTakenBack {
public:
    explicit CreatedFilesTakenBack(DosFiles& files) : files_(files), mark_(files.createdCount()) {}
    ~CreatedFilesTakenBack()
    {
        if (!kept_) files_.removeCreatedSince(mark_);
    }
    CreatedFilesTakenBack(const CreatedFilesTakenBack&) = delete;
    CreatedFilesTakenBack& operator=(const CreatedFilesTakenBack&) = delete;

    void keep() { kept_ = true; }

private:
    DosFiles& files_;
    std::size_t mark_;
    bool kept_ = false;
};

// Writes the class files of one class. False on a failure of opening,
// writing or closing either file, so that no short file passes for a
// complete one.
bool convertClass(ProgramState& state, DosFiles& files, DatenFile& daten, ClassEntry& entry, PupilRecordWriter& writer,
                  ConversionProgress& progress, InterruptionHold& interruptions, std::string& failedFile)
{
    // Ctrl+C and the like wait until both files of the class are whole; a
    // failure lets them through on return, before it is reported.
    HeldInterruptions held(interruptions);
    // Taken back while interruptions still wait, after the name file is closed.
    CreatedFilesTakenBack created(files);
    replaceClassNameBlanks(entry);
    const std::string headerFile = classHeaderFileName(entry.className, state.dataDirPrefix);
    const std::string nameFile = nameFileName(headerFile);
    const auto succeeds = [&](auto step) { return stepSucceeds(state.lastError, step); };

    failedFile = headerFile;
    if (!succeeds([&] { return writeHeaderFile(files, headerFile, entry.className, entry.pupilCount); })) {
        return false;
    }
    failedFile = nameFile;
    // A name file that failed is closed while interruptions still wait.
    struct AbandonedOnReturn {
        PupilRecordWriter& writer;
        ~AbandonedOnReturn() { writer.abandon(); }
    } const abandoned{writer};
    if (!succeeds([&] { return writer.open(files, nameFile); })) return false;
    for (int p = 1; p <= entry.pupilCount; ++p) {
        const PupilData pupil = readPupil(daten, state.pupilTable[static_cast<std::size_t>(p)]);
        progress.pupilConverted(entry, pupil);
        if (!succeeds([&] { return writer.write(pupil); })) return false;
    }
    progress.pupilsListed(entry);
    if (!succeeds([&] { return writer.close(); })) return false;
    created.keep();
    progress.classConverted(entry, headerFile, nameFile);
    return true;
}

}  // namespace

ConversionResult convertDaten(ProgramState& state, DosFiles& files, std::string_view datenPath,
                              ConversionProgress& progress, InterruptionHold& interruptions)
{
    const std::string datenName(datenPath);
    std::optional<DatenFile> daten;
    const auto openDaten = [&] {
        return stepSucceeds(state.lastError, [&] {
            daten = openDatenFile(files, datenPath);
            return daten.has_value();
        });
    };
    if (!openDaten()) return failure(datenName);
    DirectoryScan scan;
    if (!stepSucceeds(state.lastError, [&] { scan = readClassDirectory(state, *daten); })) {
        return failure(datenName);
    }
    if (scan.classCount == 0) return {ConversionEnd::noClasses, {}};
    progress.directoryRead(scan);

    // The reader starts afresh for the second pass.
    daten.reset();
    // The file was readable a moment ago; say so rather than list nothing.
    if (!openDaten()) return failure(datenName);
    files.createWithPermissions(classFilePermissions(daten->permissions()));

    progress.listBegins();
    // The current directory is listed once for all the class files.
    const KeptListings listed(files);
    // One writer for all classes: its records' room is made once.
    PupilRecordWriter writer;
    for (int s = 1; s <= scan.classCount; ++s) {
        if (progress.stopRequested()) return {ConversionEnd::stopped, {}};
        ClassEntry& entry = state.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(readPupilList(state, *daten, s));
        if (entry.pupilCount == 0) continue;
        std::string failedFile;
        if (!convertClass(state, files, *daten, entry, writer, progress, interruptions, failedFile)) {
            return failure(failedFile);
        }
    }
    return {ConversionEnd::finished, {}};
}

}  // namespace rur
