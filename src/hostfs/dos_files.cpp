#include "hostfs/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include "hostfs/dos_path.h"
#include "hostfs/host_calls.h"
#include "hostfs/host_errors.h"

namespace rur {
namespace {

enum class FileKind { input, records, textOutput };

struct OpenFile {
    int descriptor = -1;
    FileKind kind = FileKind::input;
    bool writable = false;
    std::size_t recordLength = 0;
    long nextRecord = 1;
    std::uint64_t textOffset = 0;
    std::vector<std::uint8_t> readBuffer;  // kept across record reads
};

std::string parentOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A missing file in a missing directory is a missing path, as DOS tells
// the two apart.
ErrorNumber openingError(int hostError, const std::string& hostPath)
{
    if (hostError == ENOENT && !host::isDirectory(parentOf(hostPath))) hostError = ENOTDIR;
    return errorNumberFor(hostError, HostStep::opening);
}

struct Opened {
    int descriptor = -1;
    ErrorNumber error = err::none;
};

Opened openOnHost(std::string_view dosPath, host::OpenMode mode)
{
    const MappedPath mapped = mapDosPath(dosPath);
    if (mapped.error != err::none) return {-1, mapped.error};
    const host::OpenResult result = host::openRegularFile(mapped.hostPath, mode);
    if (result.error != 0) return {-1, openingError(result.error, mapped.hostPath)};
    return {result.descriptor, err::none};
}

std::uint64_t recordOffset(long number, std::size_t recordLength)
{
    return static_cast<std::uint64_t>(number - 1) * recordLength;
}

}  // namespace

struct DosFiles::OpenFiles {
    std::map<FileHandle, OpenFile> open;
    FileHandle nextHandle = 1;

    FileHandle add(const OpenFile& file)
    {
        const FileHandle handle = nextHandle++;
        open.emplace(handle, file);
        return handle;
    }

    OpenFile* find(FileHandle handle)
    {
        const auto it = open.find(handle);
        return it == open.end() ? nullptr : &it->second;
    }
};

DosFiles::DosFiles(ErrorNumber& lastError) : record_(lastError), files_(std::make_unique<OpenFiles>()) {}

DosFiles::~DosFiles()
{
    closeAll();
}

std::optional<FileHandle> DosFiles::openForReading(std::string_view dosPath)
{
    const Opened opened = openOnHost(dosPath, host::OpenMode::readExisting);
    if (!record_(opened.error)) return std::nullopt;
    return files_->add({opened.descriptor, FileKind::input, false, 0, 1, 0, {}});
}

std::optional<std::size_t> DosFiles::readBytes(FileHandle file, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr || open->kind != FileKind::input) {
        record_(err::invalidArgument);
        return std::nullopt;
    }
    const host::TransferResult got = host::readAt(open->descriptor, into, offset);
    if (got.error != 0) {
        record_(errorNumberFor(got.error, HostStep::transfer));
        return std::nullopt;
    }
    return got.count;
}

std::optional<FileHandle> DosFiles::openRecordFile(std::string_view dosPath, int recordLength, RecordAccess access)
{
    if (recordLength < 1) {
        record_(err::invalidArgument);
        return std::nullopt;
    }
    const bool writable = access == RecordAccess::readWrite;
    const Opened opened =
        openOnHost(dosPath, writable ? host::OpenMode::readWriteCreate : host::OpenMode::readExisting);
    if (!record_(opened.error)) return std::nullopt;
    return files_->add(
        {opened.descriptor, FileKind::records, writable, static_cast<std::size_t>(recordLength), 1, 0, {}});
}

bool DosFiles::readRecord(FileHandle file, long number, std::span<std::uint8_t> record, std::size_t* fromFile)
{
    if (number < 1) return record_(err::badRecordNumber);
    OpenFile* open = files_->find(file);
    if (open == nullptr || open->kind != FileKind::records || record.size() != open->recordLength) {
        return record_(err::invalidArgument);
    }
    // Read into the file's own buffer so that a failed read leaves `record` as it was.
    std::vector<std::uint8_t>& bytes = open->readBuffer;
    bytes.assign(open->recordLength, 0);
    const host::TransferResult got =
        host::readAt(open->descriptor, bytes, recordOffset(number, open->recordLength));
    if (got.error != 0) return record_(errorNumberFor(got.error, HostStep::transfer));
    std::copy(bytes.begin(), bytes.end(), record.begin());
    if (fromFile != nullptr) *fromFile = got.count;
    return true;
}

bool DosFiles::writeNextRecord(FileHandle file, std::span<const std::uint8_t> record)
{
    OpenFile* open = files_->find(file);
    if (open == nullptr || open->kind != FileKind::records || record.empty() ||
        record.size() % open->recordLength != 0) {
        return record_(err::invalidArgument);
    }
    if (!open->writable) return record_(err::pathFileAccessError);
    const host::TransferResult put =
        host::writeAt(open->descriptor, record, recordOffset(open->nextRecord, open->recordLength));
    if (put.error != 0) return record_(errorNumberFor(put.error, HostStep::transfer));
    open->nextRecord += static_cast<long>(record.size() / open->recordLength);
    return true;
}

std::optional<FileHandle> DosFiles::openTextForWriting(std::string_view dosPath)
{
    const Opened opened = openOnHost(dosPath, host::OpenMode::writeTruncateCreate);
    if (!record_(opened.error)) return std::nullopt;
    return files_->add({opened.descriptor, FileKind::textOutput, true, 0, 1, 0, {}});
}

bool DosFiles::writeLine(FileHandle file, std::string_view text)
{
    OpenFile* open = files_->find(file);
    if (open == nullptr || open->kind != FileKind::textOutput) return record_(err::invalidArgument);
    std::vector<std::uint8_t> line(text.begin(), text.end());
    line.push_back(13);
    line.push_back(10);
    const host::TransferResult put = host::writeAt(open->descriptor, line, open->textOffset);
    open->textOffset += put.count;
    if (put.error != 0) return record_(errorNumberFor(put.error, HostStep::transfer));
    return true;
}

bool DosFiles::close(FileHandle file)
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr) return true;
    const int descriptor = open->descriptor;
    files_->open.erase(file);
    const int error = host::closeFile(descriptor);
    if (error != 0) return record_(errorNumberFor(error, HostStep::transfer));
    return true;
}

void DosFiles::closeAll()
{
    for (const auto& entry : files_->open) host::closeFile(entry.second.descriptor);
    files_->open.clear();
}

void DosFiles::abandon(FileHandle file)
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr) return;
    host::closeFile(open->descriptor);
    files_->open.erase(file);
}

bool DosFiles::fail(ErrorNumber error)
{
    return record_(error);
}

int DosFiles::openCount() const
{
    return static_cast<int>(files_->open.size());
}

}  // namespace rur
