#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Every call into the host operating system that the file layer makes sits
// behind these functions, so that a fake or another platform can stand in
// for host_calls.cpp alone. Failures come back as the host's error code.
namespace rur::host {

enum class OpenMode {
    readExisting,         // the file must exist; nothing is created or changed
    readWriteCreate,      // created when missing, never shortened
    writeTruncateCreate,  // created when missing, emptied otherwise
};

struct OpenResult {
    int descriptor = -1;
    int error = 0;  // 0 when opened
};

struct TransferResult {
    std::size_t count = 0;  // bytes moved, also before a failure
    int error = 0;
};

// Opens a regular file only: a directory fails as EISDIR, any other kind of
// file (pipe, device, socket) as EACCES, without waiting on it. A file to be
// written is never reached through a symbolic link in its last name and
// must have this one name only (no hard link elsewhere); otherwise EACCES,
// and nothing is created, emptied or written.
OpenResult openRegularFile(const std::string& path, OpenMode mode);

// One read at `offset`; fewer bytes than asked for means the file ends there.
TransferResult readAt(int descriptor, std::span<std::uint8_t> into, std::uint64_t offset);

// Writes all bytes at `offset`, or stops at the first failure.
TransferResult writeAt(int descriptor, std::span<const std::uint8_t> bytes, std::uint64_t offset);

// 0 or the host's error code.
int closeFile(int descriptor);

// The name is there, whatever it is (a dangling link counts).
bool nameExists(const std::string& path);

bool isDirectory(const std::string& path);

// The names in a directory, without "." and "..", in no particular order.
std::optional<std::vector<std::string>> directoryNames(const std::string& path);

std::optional<std::string> homeDirectory();

}  // namespace rur::host
