#pragma once

#include "hostfs/host.h"

namespace rur::host {

// The host on Windows: the wide-character file calls. A file's handle is a C
// runtime descriptor that owns the Windows handle, so the file layer keeps
// counting in ints; failures are GetLastError codes.
class WindowsHost final : public Host {
public:
    OpenResult open(const std::string& path, OpenMode mode,
                    std::uint32_t permissions = everyoneMayReadAndWrite) override;
    TransferResult readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset) override;
    TransferResult writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset) override;
    int truncate(int file, std::uint64_t size) override;
    int close(int file) override;
    FileStatus stat(int file) override;
    FileStatus statPath(const std::string& path) override;
    int removeFile(const std::string& path) override;
    PathKind pathKind(const std::string& path) override;
    Listing listDirectory(const std::string& path) override;
    std::optional<std::string> homeDirectory() override;
    bool isInterruption(int error) const override;
    PathStyle pathStyle() const override { return PathStyle::windows; }
};

}  // namespace rur::host
