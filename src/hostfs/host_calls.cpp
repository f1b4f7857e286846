#include "hostfs/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace rur::host {
namespace {

int openFlags(OpenMode mode)
{
    // Non-blocking only for the opening itself: a pipe must not hang us.
    constexpr int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
    case OpenMode::readExisting: return common | O_RDONLY;
    // Written files never follow a link in their last name, and are emptied
    // only once they are known to be the program's own (see below).
    case OpenMode::readWriteCreate: return common | O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenMode::writeTruncateCreate: return common | O_WRONLY | O_CREAT | O_NOFOLLOW;
    }
    return common | O_RDONLY;
}

bool isWriting(OpenMode mode)
{
    return mode != OpenMode::readExisting;
}

}  // namespace

OpenResult openRegularFile(const std::string& path, OpenMode mode)
{
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), openFlags(mode), 0666);
    } while (descriptor < 0 && errno == EINTR);
    // A planted link as the name of a file to be written is refused like
    // any other file that is not ours to write.
    if (descriptor < 0) return {-1, isWriting(mode) && errno == ELOOP ? EACCES : errno};

    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int error = errno;
        ::close(descriptor);
        return {-1, error};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {-1, S_ISDIR(info.st_mode) ? EISDIR : EACCES};
    }
    // A second name of a file elsewhere (a hard link) would let a write
    // here change that file: only a file with this one name is written.
    if (isWriting(mode) && info.st_nlink != 1) {
        ::close(descriptor);
        return {-1, EACCES};
    }
    if (mode == OpenMode::writeTruncateCreate) {
        int truncated = -1;
        do {
            truncated = ::ftruncate(descriptor, 0);
        } while (truncated != 0 && errno == EINTR);
        if (truncated != 0) {
            const int error = errno;
            ::close(descriptor);
            return {-1, error};
        }
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        return {-1, error};
    }
    return {descriptor, 0};
}

TransferResult readAt(int descriptor, std::span<std::uint8_t> into, std::uint64_t offset)
{
    ssize_t got = -1;
    do {
        got = ::pread(descriptor, into.data(), into.size(), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return {0, errno};
    return {static_cast<std::size_t>(got), 0};
}

TransferResult writeAt(int descriptor, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return {done, errno};
        }
        if (put == 0) return {done, ENOSPC};
        done += static_cast<std::size_t>(put);
    }
    return {done, 0};
}

int closeFile(int descriptor)
{
    // A close interrupted on Linux has still released the descriptor.
    if (::close(descriptor) != 0 && errno != EINTR) return errno;
    return 0;
}

bool nameExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::vector<std::string>> directoryNames(const std::string& path)
{
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

std::optional<std::string> homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::string(home);
}

}  // namespace rur::host
