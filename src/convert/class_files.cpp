/*
 * Derives a class's two file names from its class name and writes both files, a header of two text
 * lines and a name file of fixed-length records. The name file's name is cut from the header's, so
 * that one is built first. PupilRecordWriter gathers the records in memory from open() on and
 * hands them to the file only in close(), so a run of write() calls without close() leaves no
 * pupil on disk. The same writer can be opened again for the next class.
 */
#include "convert/class_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/number_text.h"

namespace rur {
namespace {

constexpr std::string_view headerSuffix = "RUR.DAK";
constexpr std::size_t classPartLength = 5;
constexpr int placeholderCount = 40;

// A class file name is the class part and the suffix; nothing in it may
// leave the current directory or break the name, and nothing that a PC's
// file system refuses in a name, so that a DATEN gives the same class files
// on every system.
bool isSafeClassFileName(std::string_view fileName)
{
    constexpr std::string_view refused = "/\\:<>\"|?*";
    return std::none_of(fileName.begin(), fileName.end(), [&](char c) {
        // The cast matters where char is signed: code page 437 umlauts lie above 127, would turn
        // negative and be refused as control bytes.
        return refused.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32;
    });
}


// The first `width` bytes of the text at `offset` of a record, blanks after them.
void placeField(std::uint8_t* record, int offset, int width, std::string_view text)
{
    std::uint8_t* const field = record + offset;
    // Longer text is cut at the field's width, so it can't run into the next field; a surname of 6
    // bytes gets 14 blanks.
    const std::size_t taken = std::min(text.size(), static_cast<std::size_t>(width));
    // An empty view may carry a null pointer, which memcpy must not be given even for 0 bytes.
    if (taken > 0) std::memcpy(field, text.data(), taken);
    std::memset(field + taken, ' ', static_cast<std::size_t>(width) - taken);
}

}  // namespace

void replaceClassNameBlanks(ClassEntry& entry)
{
    std::replace(entry.className.begin(), entry.className.end(), ' ', '_');
}

std::string classHeaderFileName(std::string_view className)
{
    std::string classPart(className.substr(0, classPartLength));
    // The substr above leaves at most 5 bytes, so this only ever fills up: "5A" gives
    // "5A___RUR.DAK".
    classPart.resize(classPartLength, '_');
    return classPart + std::string(headerSuffix);
}

std::string nameFileName(const std::string& headerFileName)
{
    // A name shorter than 3 bytes would wrap the unsigned subtraction.
    const std::size_t kept = headerFileName.size() >= 3 ? headerFileName.size() - 3 : 0;
    return headerFileName.substr(0, kept) + "NAM";
}

NamRecord placeholderRecord()
{
    NamRecord record;
    record.bytes[namField::marker] = placeholderMarker;
    return record;
}

MaybeFailure writeHeaderFile(DosFiles& files, const std::string& headerFileName, const std::string& className,
                             int pupilCount)
{
    if (!isSafeClassFileName(headerFileName)) return Failure{err::badFileName, headerFileName};
    const Result<FileHandle> opened = files.openTextForWriting(headerFileName);
    if (!opened) return opened.failure();
    OwnedFile file(files, *opened);
    if (MaybeFailure failed = files.writeLines(file.handle(), {className, numberText(pupilCount) + " "})) {
        return failed;
    }
    // Closed explicitly so that a failure of the closing reaches the caller.
    return file.close();
}

MaybeFailure PupilRecordWriter::open(DosFiles& files, const std::string& nameFileName)
{
    // Lets go of a file still open from an earlier class before the members are set anew.
    file_.abandon();
    files_ = &files;
    nameFile_ = nameFileName;
    pupils_ = 0;
    records_.clear();
    if (!isSafeClassFileName(nameFileName)) return Failure{err::badFileName, nameFileName};
    const Result<FileHandle> opened = files.openRecordFile(nameFileName, namRecordLength, RecordAccess::readWrite);
    if (!opened) return opened.failure();
    file_ = OwnedFile(files, *opened);
    const NamRecord placeholder = placeholderRecord();
    const std::size_t recordBytes = placeholder.bytes.size();
    // Room for one record more than the placeholders, since the pupil table holds up to 41;
    // clear() keeps this room for later classes.
    records_.reserve(recordBytes * (placeholderCount + 1));
    records_.resize(recordBytes * placeholderCount);
    for (std::size_t at = 0; at < records_.size(); at += recordBytes) {
        std::copy(placeholder.bytes.begin(), placeholder.bytes.end(), records_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return std::nullopt;
}

MaybeFailure PupilRecordWriter::write(const PupilData& pupil)
{
    if (!file_.isOpen()) return Failure{err::invalidArgument, nameFile_};
    // The record is laid out in its place among the others.
    constexpr auto length = static_cast<std::size_t>(namRecordLength);
    // Counted from 0: the third pupil goes to byte 372, over the third placeholder.
    const std::size_t at = pupils_ * length;
    // Grows only from the 41st pupil on.
    if (records_.size() < at + length) records_.resize(at + length);
    const auto record = records_.begin() + static_cast<std::ptrdiff_t>(at);
    // Zeroing also turns the placeholder's marker 255 into the 0 of a pupil record.
    std::fill(record, record + static_cast<std::ptrdiff_t>(length), std::uint8_t{0});
    placeField(&*record, namField::surname, namField::surnameWidth, pupil.surname);
    placeField(&*record, namField::firstName, namField::firstNameWidth, pupil.firstName);
    placeField(&*record, namField::birthDate, namField::birthDateWidth, pupil.birthDate);
    ++pupils_;
    return std::nullopt;
}

MaybeFailure PupilRecordWriter::close()
{
    if (files_ == nullptr || !file_.isOpen()) return std::nullopt;
    // After a failed write the file is still open; the caller has to abandon it.
    if (MaybeFailure failed = files_->writeNextRecord(file_.handle(), records_)) return failed;
    return file_.close();
}

}  // namespace rur
