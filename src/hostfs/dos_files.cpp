#include "hostfs/dos_files.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "hostfs/dos_path.h"
#include "hostfs/host.h"
#include "hostfs/host_errors.h"

namespace rur {
namespace {

enum class FileKind { input, records, textOutput };

// Blocks of a read-only record file as read from the host: each is read
// once, in reads of this size, so that a pass over DATEN costs a handful of
// reads instead of one per record. A record number reaches no further than
// 32767 records of 255 bytes, so at most 8 MiB of blocks are kept.
constexpr std::size_t blockSize = 64 * 1024;
constexpr std::uint64_t blocksKeptAtMost = 128;

struct Block {
    std::vector<std::uint8_t> bytes;  // as many as the file held there
    bool read = false;
    bool failed = false;  // its read failed: records there are read alone
};

struct OpenFile {
    int hostFile = -1;
    std::string dosName;  // as the opening was given it, for its failures
    std::string hostPath;
    FileKind kind = FileKind::input;
    bool writable = false;
    std::size_t recordLength = 0;
    long nextRecord = 1;
    std::uint64_t textOffset = 0;
    std::uint64_t sizeAtOpening = 0;
    std::vector<std::uint8_t> readBuffer;  // kept across record reads
    std::vector<Block> blocks;             // by index, as far as read
    std::optional<std::uint64_t> knownEnd;  // where a block read found the file to end
    std::uint32_t permissions = 0;         // as the file had them at its opening
};

// The open file of an opening (a DosFiles::HostOpening).
template <class Opening>
OpenFile openedFile(const Opening& opened, FileKind kind, bool writable, std::size_t recordLength)
{
    OpenFile file;
    file.hostFile = opened.file;
    file.dosName = opened.dosName;
    file.hostPath = opened.hostPath;
    file.kind = kind;
    file.writable = writable;
    file.recordLength = recordLength;
    file.sizeAtOpening = opened.sizeAtOpening;
    file.permissions = opened.permissions;
    return file;
}

// A file that an opening made, by the name it was made under and, when the
// host could tell, which file it is.
struct CreatedFile {
    std::string hostPath;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> deviceAndInode;
};

std::string parentOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int errorOf(int error) { return error; }
int errorOf(const host::OpenResult& result) { return result.error; }
int errorOf(const host::TransferResult& result) { return result.error; }
int errorOf(const host::FileStatus& result) { return result.error; }

// An interrupted call is made again; a host interrupted without end fails
// like any other host failure.
constexpr int attemptsWhenInterrupted = 16;

template <class Call>
auto retried(const host::Host& host, Call call)
{
    auto result = call();
    for (int attempt = 1; host.isInterruption(errorOf(result)) && attempt < attemptsWhenInterrupted; ++attempt) {
        result = call();
    }
    return result;
}

std::uint64_t recordOffset(long number, std::size_t recordLength)
{
    return static_cast<std::uint64_t>(number - 1) * recordLength;
}

bool isWriting(host::OpenMode mode)
{
    return mode != host::OpenMode::readExisting;
}

// Reads a block of the file into `block`. The read asks for one byte more
// than the file held at its opening (a whole block at most), so that a
// small file costs no block's worth of memory and its end shows at once; a
// file grown since is read on to the end of the block. A read that brings
// less than asked is not the end (network and FUSE file systems do that):
// the end is where the file ended at its opening, or a read that brings
// nothing.
bool readBlock(host::Host& host, OpenFile& open, std::uint64_t index, Block& block)
{
    const std::uint64_t blockStart = index * blockSize;
    const std::uint64_t expected = open.sizeAtOpening > blockStart ? open.sizeAtOpening - blockStart : 0;
    std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, expected + 1));
    std::size_t filled = 0;
    block.bytes.resize(asked);
    while (filled < blockSize) {
        if (filled == asked) {
            asked = blockSize;  // grown since the opening
            block.bytes.resize(asked);
        }
        const std::span<std::uint8_t> into(block.bytes.data() + filled, asked - filled);
        const host::TransferResult got =
            retried(host, [&] { return host.readAt(open.hostFile, into, blockStart + filled); });
        if (got.error != 0) {
            block.bytes.clear();
            return false;
        }
        filled += std::min(got.count, into.size());
        if (got.count == 0 || (filled == expected && asked == expected + 1)) break;
    }
    block.bytes.resize(filled);
    if (filled < blockSize) open.knownEnd = blockStart + filled;
    return true;
}

// Reads until `into` is full, the host brings nothing (the end) or fails.
host::TransferResult readFully(host::Host& host, int hostFile, std::span<std::uint8_t> into, std::uint64_t offset)
{
    std::size_t filled = 0;
    while (filled < into.size()) {
        const host::TransferResult got =
            retried(host, [&] { return host.readAt(hostFile, into.subspan(filled), offset + filled); });
        if (got.error != 0) return {filled, got.error};
        if (got.count == 0) break;
        filled += std::min(got.count, into.size() - filled);
    }
    return {filled, 0};
}

// The record at `offset` put together from the file's blocks, reading
// those not read before; how many of its bytes the file holds. Nothing,
// and `record` untouched, when a block cannot be read or lies beyond those
// kept.
std::optional<std::size_t> recordFromBlocks(host::Host& host, OpenFile& open, std::uint64_t offset,
                                            std::span<std::uint8_t> record)
{
    const std::uint64_t first = offset / blockSize;
    const std::uint64_t last = (offset + record.size() - 1) / blockSize;
    if (last >= blocksKeptAtMost) return std::nullopt;
    if (open.blocks.size() <= last) open.blocks.resize(static_cast<std::size_t>(last + 1));
    for (std::uint64_t index = first; index <= last; ++index) {
        Block& block = open.blocks[static_cast<std::size_t>(index)];
        if (block.failed) return std::nullopt;
        if (block.read) continue;
        block.read = true;
        if (open.knownEnd && index * blockSize >= *open.knownEnd) continue;
        if (!readBlock(host, open, index, block)) {
            // The record alone may still be readable, and gives its own error if not.
            block.failed = true;
            return std::nullopt;
        }
    }
    std::size_t held = 0;  // bytes of the record the file holds, from its start
    for (std::uint64_t index = first; index <= last; ++index) {
        const Block& block = open.blocks[static_cast<std::size_t>(index)];
        const std::uint64_t blockStart = index * blockSize;
        const std::uint64_t from = std::max(offset, blockStart);
        const std::uint64_t to = std::min<std::uint64_t>(offset + record.size(), blockStart + block.bytes.size());
        if (from >= to) break;  // the file ends before this part of the record
        std::copy(block.bytes.begin() + static_cast<std::ptrdiff_t>(from - blockStart),
                  block.bytes.begin() + static_cast<std::ptrdiff_t>(to - blockStart),
                  record.begin() + static_cast<std::ptrdiff_t>(from - offset));
        held = static_cast<std::size_t>(to - offset);
        if (block.bytes.size() < blockSize) break;  // the file ends in this block
    }
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(held), record.end(), std::uint8_t{0});
    return held;
}

}  // namespace

struct DosFiles::OpenFiles {
    std::map<FileHandle, OpenFile> open;
    FileHandle nextHandle = 1;
    // Every file an opening made, in order, until taken back.
    std::vector<CreatedFile> created;
    std::uint32_t creationPermissions = host::everyoneMayReadAndWrite;
    // The directories that files are written into, each listed once.
    std::optional<ListingCache> listings;
    // The files written while listings are kept, as the host spells them.
    std::vector<std::string> written;
    NameMatch typedNames = NameMatch::anyCase;
    std::optional<NameClash> lastClash;
    // Where each file opened for reading was found: opened again (DATEN is
    // opened for each pass), it is the same entry, found with no new
    // listing, even if a variant of its name has been put beside it since.
    std::map<std::string, std::string, std::less<>> foundForReading;

    FileHandle add(OpenFile file)
    {
        const FileHandle handle = nextHandle++;
        open.emplace(handle, std::move(file));
        return handle;
    }

    OpenFile* find(FileHandle handle)
    {
        const auto it = open.find(handle);
        return it == open.end() ? nullptr : &it->second;
    }
};

DosFiles::DosFiles(host::Host& host) : host_(host), files_(std::make_unique<OpenFiles>())
{
}

DosFiles::~DosFiles()
{
    closeAll();
}

Result<DosFiles::HostOpening> DosFiles::openOnHost(std::string_view dosPath, host::OpenMode mode, bool emptied)
{
    const auto failed = [&](ErrorNumber error) { return Failure{error, std::string(dosPath)}; };
    ListingCache* const listings = isWriting(mode) && files_->listings ? &*files_->listings : nullptr;
    const NameMatch match = isWriting(mode) ? NameMatch::onlyThisSpelling : files_->typedNames;
    const auto found = isWriting(mode) ? files_->foundForReading.end() : files_->foundForReading.find(dosPath);
    MappedPath mapped;
    if (found != files_->foundForReading.end()) {
        mapped.hostPath = found->second;
    } else {
        mapped = mapDosPath(host_, dosPath, match, listings);
    }
    files_->lastClash = std::move(mapped.clash);
    if (mapped.error != err::none) return failed(mapped.error);
    // Where case is ignored, a name that differs from one written before
    // only in case is that file: written again, it would lose what the
    // other class put there.
    if (listings != nullptr) {
        for (const std::string& before : files_->written) {
            if (before != mapped.hostPath && sameNameIgnoringCase(before, mapped.hostPath)) {
                return failed(err::pathFileAccessError);
            }
        }
    }
    const auto openingFailed = [&](int hostError) -> Result<HostOpening> {
        ErrorNumber error = errorNumberFor(hostError, HostStep::opening);
        // A missing file in a missing directory is a missing path, as DOS
        // tells the two apart.
        if (error == err::fileNotFound && host_.pathKind(parentOf(mapped.hostPath)) != host::PathKind::directory) {
            error = err::pathNotFound;
        }
        return failed(error);
    };

    // A file to be read is named by the user and may be a link; it is opened
    // only when what the name leads to is a regular file, for opening some
    // devices has effects of its own.
    host::FileStatus named;
    if (!isWriting(mode)) {
        named = retried(host_, [&] { return host_.statPath(mapped.hostPath); });
        if (named.error != 0) return openingFailed(named.error);
        if (named.kind != host::FileKind::regular) return failed(err::pathFileAccessError);
    }
    const host::OpenResult opened =
        retried(host_, [&] { return host_.open(mapped.hostPath, mode, files_->creationPermissions); });
    if (opened.error != 0) return openingFailed(opened.error);

    // Only a regular file is kept open: a directory, a device or a pipe is
    // refused, and so is a file to be read that is not the one looked at
    // (the name was changed in between). One to be written must be the
    // user's own, writable by others or not, and have this one name: a
    // second name of a file elsewhere (a hard link) would let the write
    // change that file. Nothing is emptied before this is known.
    const auto refuse = [&](ErrorNumber error) -> Result<HostOpening> {
        host_.close(opened.file);
        return failed(error);
    };
    const host::FileStatus status = retried(host_, [&] { return host_.stat(opened.file); });
    if (opened.created) {
        files_->created.push_back({mapped.hostPath, std::nullopt});
        if (status.error == 0) files_->created.back().deviceAndInode = std::pair(status.device, status.inode);
    }
    if (status.error != 0) return refuse(errorNumberFor(status.error, HostStep::opening));
    if (status.kind != host::FileKind::regular) return refuse(err::pathFileAccessError);
    if (!isWriting(mode) && (status.device != named.device || status.inode != named.inode)) {
        return refuse(err::pathFileAccessError);
    }
    if (isWriting(mode) && (status.linkCount != 1 || !status.ownedByUser)) return refuse(err::pathFileAccessError);
    if (listings != nullptr) {
        listings->noteCreated(mapped.hostPath);
        files_->written.push_back(mapped.hostPath);
    }
    if (!isWriting(mode)) files_->foundForReading.insert_or_assign(std::string(dosPath), mapped.hostPath);
    // A file just created is empty already.
    if (emptied && status.size != 0) {
        const int error = retried(host_, [&] { return host_.truncate(opened.file, 0); });
        if (error != 0) return refuse(errorNumberFor(error, HostStep::transfer));
    }
    return HostOpening{opened.file, std::string(dosPath), mapped.hostPath, emptied ? 0 : status.size, status.permissions};
}

MaybeFailure DosFiles::writeAllAt(int hostFile, const std::string& dosName, std::span<const std::uint8_t> bytes,
                                  std::uint64_t offset, std::uint64_t* written)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const host::TransferResult put =
            retried(host_, [&] { return host_.writeAt(hostFile, bytes.subspan(done), offset + done); });
        done += std::min(put.count, bytes.size() - done);
        if (put.error != 0 || put.count == 0) {
            if (written != nullptr) *written = done;
            // A write that moves nothing and names no reason found no room.
            return Failure{put.error != 0 ? errorNumberFor(put.error, HostStep::transfer) : err::diskFull, dosName};
        }
    }
    if (written != nullptr) *written = done;
    return std::nullopt;
}

Result<FileHandle> DosFiles::openForReading(std::string_view dosPath)
{
    const Result<HostOpening> opened = openOnHost(dosPath, host::OpenMode::readExisting, false);
    if (!opened) return opened.failure();
    return files_->add(openedFile(*opened, FileKind::input, false, 0));
}

Result<std::size_t> DosFiles::readBytes(FileHandle file, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr) return Failure{err::invalidArgument, {}};
    if (open->kind != FileKind::input) return Failure{err::invalidArgument, open->dosName};
    const host::TransferResult got = retried(host_, [&] { return host_.readAt(open->hostFile, into, offset); });
    if (got.error != 0) return Failure{errorNumberFor(got.error, HostStep::transfer), open->dosName};
    return std::min(got.count, into.size());
}

Result<FileHandle> DosFiles::openRecordFile(std::string_view dosPath, int recordLength, RecordAccess access)
{
    if (recordLength < 1) return Failure{err::invalidArgument, std::string(dosPath)};
    const bool writable = access == RecordAccess::readWrite;
    const Result<HostOpening> opened =
        openOnHost(dosPath, writable ? host::OpenMode::readWriteCreate : host::OpenMode::readExisting, false);
    if (!opened) return opened.failure();
    return files_->add(openedFile(*opened, FileKind::records, writable, static_cast<std::size_t>(recordLength)));
}

MaybeFailure DosFiles::readRecord(FileHandle file, long number, std::span<std::uint8_t> record,
                                  std::size_t* fromFile)
{
    OpenFile* open = files_->find(file);
    const std::string noName;
    const std::string& dosName = open != nullptr ? open->dosName : noName;
    if (number < 1) return Failure{err::badRecordNumber, dosName};
    if (open == nullptr || open->kind != FileKind::records || record.size() != open->recordLength) {
        return Failure{err::invalidArgument, dosName};
    }
    const std::uint64_t offset = recordOffset(number, open->recordLength);
    if (!open->writable) {
        if (const std::optional<std::size_t> held = recordFromBlocks(host_, *open, offset, record)) {
            if (fromFile != nullptr) *fromFile = *held;
            return std::nullopt;
        }
    }
    // Read into the file's own buffer so that a failed read leaves `record` as it was.
    std::vector<std::uint8_t>& bytes = open->readBuffer;
    bytes.assign(open->recordLength, 0);
    const host::TransferResult got = readFully(host_, open->hostFile, bytes, offset);
    if (got.error != 0) return Failure{errorNumberFor(got.error, HostStep::transfer), dosName};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    if (fromFile != nullptr) *fromFile = std::min(got.count, bytes.size());
    return std::nullopt;
}

MaybeFailure DosFiles::writeNextRecord(FileHandle file, std::span<const std::uint8_t> record)
{
    OpenFile* open = files_->find(file);
    if (open == nullptr) return Failure{err::invalidArgument, {}};
    if (open->kind != FileKind::records || record.empty() || record.size() % open->recordLength != 0) {
        return Failure{err::invalidArgument, open->dosName};
    }
    if (!open->writable) return Failure{err::pathFileAccessError, open->dosName};
    if (MaybeFailure failed = writeAllAt(open->hostFile, open->dosName, record,
                                         recordOffset(open->nextRecord, open->recordLength), nullptr)) {
        return failed;
    }
    open->nextRecord += static_cast<long>(record.size() / open->recordLength);
    return std::nullopt;
}

Result<FileHandle> DosFiles::openTextForWriting(std::string_view dosPath)
{
    const Result<HostOpening> opened = openOnHost(dosPath, host::OpenMode::writeCreate, true);
    if (!opened) return opened.failure();
    return files_->add(openedFile(*opened, FileKind::textOutput, true, 0));
}

MaybeFailure DosFiles::writeLines(FileHandle file, std::initializer_list<std::string_view> lines)
{
    OpenFile* open = files_->find(file);
    if (open == nullptr) return Failure{err::invalidArgument, {}};
    if (open->kind != FileKind::textOutput) return Failure{err::invalidArgument, open->dosName};
    std::vector<std::uint8_t> bytes;
    for (const std::string_view line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(13);
        bytes.push_back(10);
    }
    std::uint64_t written = 0;
    MaybeFailure failed = writeAllAt(open->hostFile, open->dosName, bytes, open->textOffset, &written);
    open->textOffset += written;
    return failed;
}

MaybeFailure DosFiles::writeLine(FileHandle file, std::string_view text)
{
    return writeLines(file, {text});
}

MaybeFailure DosFiles::close(FileHandle file)
{
    const auto open = files_->open.find(file);
    if (open == files_->open.end()) return std::nullopt;
    const int hostFile = open->second.hostFile;
    std::string dosName = std::move(open->second.dosName);
    files_->open.erase(open);
    const int error = host_.close(hostFile);
    if (error != 0) return Failure{errorNumberFor(error, HostStep::transfer), std::move(dosName)};
    return std::nullopt;
}

void DosFiles::closeAll()
{
    for (const auto& entry : files_->open) host_.close(entry.second.hostFile);
    files_->open.clear();
}

void DosFiles::abandon(FileHandle file)
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr) return;
    host_.close(open->hostFile);
    files_->open.erase(file);
}

std::optional<std::string> DosFiles::hostPath(std::string_view dosPath)
{
    ListingCache* const listings = files_->listings ? &*files_->listings : nullptr;
    MappedPath mapped = mapDosPath(host_, dosPath, NameMatch::onlyThisSpelling, listings);
    if (mapped.error != err::none) return std::nullopt;
    return std::move(mapped.hostPath);
}

std::optional<std::uint32_t> DosFiles::permissionsOf(FileHandle file) const
{
    const OpenFile* open = files_->find(file);
    if (open == nullptr) return std::nullopt;
    return open->permissions;
}

void DosFiles::createWithPermissions(std::uint32_t permissions)
{
    files_->creationPermissions = permissions;
}

std::size_t DosFiles::createdCount() const
{
    return files_->created.size();
}

void DosFiles::removeCreatedSince(std::size_t mark)
{
    std::vector<CreatedFile>& created = files_->created;
    for (std::size_t i = mark; i < created.size(); ++i) {
        const CreatedFile& file = created[i];
        // Closed first: Windows removes no file that is open.
        for (auto it = files_->open.begin(); it != files_->open.end();) {
            if (it->second.hostPath == file.hostPath) {
                host_.close(it->second.hostFile);
                it = files_->open.erase(it);
            } else {
                ++it;
            }
        }
        // Only while the name still leads to the file made (to a regular
        // file, where the host could not tell which one it made); a kept
        // listing may go on naming it, which does not matter, as the work
        // that takes files back ends there.
        const host::FileStatus now = retried(host_, [&] { return host_.statPath(file.hostPath); });
        const bool same = !file.deviceAndInode || *file.deviceAndInode == std::pair(now.device, now.inode);
        if (now.error == 0 && now.kind == host::FileKind::regular && same) {
            retried(host_, [&] { return host_.removeFile(file.hostPath); });
        }
    }
    if (mark < created.size()) created.erase(created.begin() + static_cast<std::ptrdiff_t>(mark), created.end());
}

void DosFiles::matchTypedNames(NameMatch match)
{
    files_->typedNames = match;
    files_->foundForReading.clear();
}

const std::optional<NameClash>& DosFiles::lastClash() const
{
    return files_->lastClash;
}

void DosFiles::keepListings(bool keep)
{
    if (keep) {
        files_->listings.emplace();
    } else {
        files_->listings.reset();
    }
    files_->written.clear();
}

int DosFiles::openCount() const
{
    return static_cast<int>(files_->open.size());
}

}  // namespace rur
