#include "convert/daten_reader.h"

#include <algorithm>
#include <cstring>

namespace rur {
namespace {

constexpr int directoryFirstRecord = 2;
constexpr int directoryLastRecord = 50;
constexpr int entriesPerRecord = 31;
constexpr int entryBytes = 8;
constexpr int classNameBytes = 5;
constexpr int entryClassRef = 5;  // the two bytes naming the class record

constexpr int firstPupilGroup = 62;
constexpr int pupilGroupBytes = 4;

constexpr int nameTextStart = 6;
constexpr int birthDateStart = 59;
constexpr int birthDateBytes = 6;
constexpr std::uint8_t blank = 32;

// Whole runs of bytes are copied and searched at once: this is done for
// every pupil.
std::string bytesOf(const DatenFile& daten, int from, int count)
{
    return std::string(reinterpret_cast<const char*>(daten.buffer().data() + from), static_cast<std::size_t>(count));
}

// The offset of the first blank at or after `from`; a record without one
// has it standing just past its end.
int blankFrom(const DatenFile& daten, int from)
{
    const auto& record = daten.buffer();
    const void* found = std::memchr(record.data() + from, blank, record.size() - static_cast<std::size_t>(from));
    return found == nullptr ? static_cast<int>(record.size())
                            : static_cast<int>(static_cast<const std::uint8_t*>(found) - record.data());
}

}  // namespace

MaybeFailure DatenFile::readRecord(std::int16_t number)
{
    if (number < 1) return Failure{err::badRecordNumber, dosName_};
    if (!file_.isOpen()) return Failure{err::invalidArgument, dosName_};
    MaybeFailure failed = files_->readRecord(file_.handle(), number, buffer_, &bytesFromFile_);
    // Named as DATEN was given, also when its handle was closed meanwhile.
    if (failed) failed->dosName = dosName_;
    return failed;
}

Result<DatenFile> openDatenFile(DosFiles& files, std::string_view datenPath)
{
    const Result<FileHandle> file = files.openRecordFile(datenPath, datenRecordLength, RecordAccess::readOnly);
    if (!file) return file.failure();
    return DatenFile(files, *file, std::string(datenPath));
}

Result<DirectoryScan> readClassDirectory(ConversionTables& tables, DatenFile& daten)
{
    DirectoryScan scan;
    for (int record = directoryFirstRecord; record <= directoryLastRecord; ++record) {
        if (MaybeFailure failed = daten.readRecord(static_cast<std::int16_t>(record))) return std::move(*failed);
        for (int entry = 0; entry < entriesPerRecord; ++entry) {
            const int offset = entry * entryBytes;
            if (daten.byteAt(offset + entryClassRef) == listEndMarker) return scan;
            // A file that ends inside its directory has no classes beyond its
            // end: zeros there are no entries, or an empty file would list 50.
            if (!daten.fromFile(offset + entryClassRef)) return scan;
            if (scan.classCount == classTableCapacity) {
                scan.entriesLeftOut = true;
                return scan;
            }
            ++scan.classCount;
            const RecordRef classRef{daten.byteAt(offset + entryClassRef), daten.byteAt(offset + entryClassRef + 1)};
            tables.classTable[static_cast<std::size_t>(scan.classCount)] = {bytesOf(daten, offset, classNameBytes),
                                                                            classRef, 0};
        }
    }
    return scan;
}

int readPupilList(ConversionTables& tables, DatenFile& daten, int classIndex)
{
    if (classIndex < 1 || classIndex > classTableCapacity) return 0;
    const RecordRef classRef = tables.classTable[static_cast<std::size_t>(classIndex)].classRef;
    if (daten.readRecord(recordNumber(classRef)).has_value()) return 0;
    int count = 0;
    while (count < pupilTableCapacity) {
        const int offset = firstPupilGroup + count * pupilGroupBytes;
        if (daten.byteAt(offset) == listEndMarker) break;
        ++count;
        tables.pupilTable[static_cast<std::size_t>(count)] = {daten.byteAt(offset), daten.byteAt(offset + 1)};
    }
    return count;
}

PupilData readPupil(DatenFile& daten, RecordRef ref)
{
    if (daten.readRecord(recordNumber(ref)).has_value()) return {std::string(), std::string(), std::string(birthDateBytes, ' ')};
    const int firstBlank = blankFrom(daten, nameTextStart);
    const int secondBlank = firstBlank < datenRecordLength ? blankFrom(daten, firstBlank + 1) : datenRecordLength;
    PupilData pupil;
    pupil.surname = bytesOf(daten, nameTextStart, firstBlank - nameTextStart);
    if (secondBlank > firstBlank + 1) pupil.firstName = bytesOf(daten, firstBlank + 1, secondBlank - firstBlank - 1);
    pupil.birthDate = bytesOf(daten, birthDateStart, birthDateBytes);
    return pupil;
}

}  // namespace rur
