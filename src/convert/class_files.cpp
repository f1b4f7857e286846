#include "convert/class_files.h"

#include <algorithm>
#include <vector>

#include "base/number_text.h"

namespace rur {
namespace {

constexpr std::string_view headerSuffix = "RUR.DAK";
constexpr std::size_t classPartLength = 5;
constexpr int placeholderCount = 40;

// The class part and the suffix are the last 12 characters of a class file
// name; in them nothing may leave the data directory or break the name, and
// nothing that a PC's file system refuses in a name, so that a DATEN gives
// the same class files on every system.
bool isSafeClassFileName(std::string_view fileName)
{
    constexpr std::string_view refused = "/\\:<>\"|?*";
    const std::size_t tail = classPartLength + headerSuffix.size();
    const std::string_view checked = fileName.size() > tail ? fileName.substr(fileName.size() - tail) : fileName;
    return std::none_of(checked.begin(), checked.end(), [&](char c) {
        return refused.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32;
    });
}


}  // namespace

void replaceClassNameBlanks(ClassEntry& entry)
{
    std::replace(entry.className.begin(), entry.className.end(), ' ', '_');
}

std::string classHeaderFileName(std::string_view className, const std::string& dataDirPrefix)
{
    std::string classPart(className.substr(0, classPartLength));
    classPart.resize(classPartLength, '_');
    return dataDirPrefix + classPart + std::string(headerSuffix);
}

std::string nameFileName(const std::string& headerFileName)
{
    const std::size_t kept = headerFileName.size() >= 3 ? headerFileName.size() - 3 : 0;
    return headerFileName.substr(0, kept) + "NAM";
}

void assignField(NamRecord& record, int offset, int width, std::string_view text)
{
    for (int i = 0; i < width; ++i) {
        const auto index = static_cast<std::size_t>(i);
        record.bytes[static_cast<std::size_t>(offset + i)] =
            index < text.size() ? static_cast<std::uint8_t>(text[index]) : std::uint8_t{' '};
    }
}

NamRecord placeholderRecord()
{
    NamRecord record;
    record.bytes[namField::marker] = placeholderMarker;
    return record;
}

NamRecord pupilRecord(const PupilData& pupil)
{
    NamRecord record;
    assignField(record, namField::surname, namField::surnameWidth, pupil.surname);
    assignField(record, namField::firstName, namField::firstNameWidth, pupil.firstName);
    assignField(record, namField::birthDate, namField::birthDateWidth, pupil.birthDate);
    return record;
}

bool writeHeaderFile(DosFiles& files, const std::string& headerFileName, const std::string& className,
                     int pupilCount)
{
    if (!isSafeClassFileName(headerFileName)) return files.fail(err::badFileName);
    const std::optional<FileHandle> file = files.openTextForWriting(headerFileName);
    if (!file) return false;
    if (!files.writeLines(*file, {className, numberText(pupilCount) + " "})) {
        files.abandon(*file);
        return false;
    }
    return files.close(*file);
}

bool writePlaceholders(DosFiles& files, const std::string& nameFileName)
{
    if (!isSafeClassFileName(nameFileName)) return files.fail(err::badFileName);
    const std::optional<FileHandle> file = files.openRecordFile(nameFileName, namRecordLength, RecordAccess::readWrite);
    if (!file) return false;
    // All placeholders in one write: one system call instead of forty.
    const NamRecord placeholder = placeholderRecord();
    std::vector<std::uint8_t> records;
    records.reserve(placeholder.bytes.size() * placeholderCount);
    for (int r = 1; r <= placeholderCount; ++r) records.insert(records.end(), placeholder.bytes.begin(), placeholder.bytes.end());
    if (!files.writeNextRecord(*file, records)) {
        files.abandon(*file);
        return false;
    }
    return files.close(*file);
}

PupilRecordWriter::~PupilRecordWriter()
{
    if (files_ != nullptr && file_) files_->abandon(*file_);
}

bool PupilRecordWriter::open(DosFiles& files, const std::string& nameFileName)
{
    if (files_ != nullptr && file_) files_->abandon(*file_);
    files_ = &files;
    file_.reset();
    if (!isSafeClassFileName(nameFileName)) return files.fail(err::badFileName);
    file_ = files.openRecordFile(nameFileName, namRecordLength, RecordAccess::readWrite);
    return file_.has_value();
}

bool PupilRecordWriter::write(const PupilData& pupil)
{
    if (files_ == nullptr) return false;
    if (!file_) return files_->fail(err::invalidArgument);
    return files_->writeNextRecord(*file_, pupilRecord(pupil).bytes);
}

bool PupilRecordWriter::close()
{
    if (files_ == nullptr || !file_) return true;
    const FileHandle file = *file_;
    file_.reset();
    return files_->close(file);
}

}  // namespace rur
