#pragma once

#include <chrono>

#include "hostfs/host.h"

namespace rur::bench {

// A host in front of another that counts every call and can make each one
// take longer, as on a network share or a diskette where every call is a
// round trip.
class TimedHost final : public host::Host {
public:
    explicit TimedHost(host::Host& inner, std::chrono::microseconds addedPerCall = {})
        : inner_(inner), added_(addedPerCall)
    {
    }

    int calls() const { return calls_; }

    host::OpenResult open(const std::string& path, host::OpenMode mode,
                          std::uint32_t permissions = host::everyoneMayReadAndWrite) override
    {
        pass();
        return inner_.open(path, mode, permissions);
    }
    host::TransferResult readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset) override
    {
        pass();
        return inner_.readAt(file, into, offset);
    }
    host::TransferResult writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset) override
    {
        pass();
        return inner_.writeAt(file, bytes, offset);
    }
    int truncate(int file, std::uint64_t size) override
    {
        pass();
        return inner_.truncate(file, size);
    }
    int close(int file) override
    {
        pass();
        return inner_.close(file);
    }
    host::FileStatus stat(int file) override
    {
        pass();
        return inner_.stat(file);
    }
    host::FileStatus statPath(const std::string& path) override
    {
        pass();
        return inner_.statPath(path);
    }
    int removeFile(const std::string& path) override
    {
        pass();
        return inner_.removeFile(path);
    }
    host::PathKind pathKind(const std::string& path) override
    {
        pass();
        return inner_.pathKind(path);
    }
    host::Listing listDirectory(const std::string& path) override
    {
        pass();
        return inner_.listDirectory(path);
    }
    std::optional<std::string> homeDirectory() override
    {
        pass();
        return inner_.homeDirectory();
    }
    // Not a call of the host: it tells what an error code means.
    bool isInterruption(int error) const override { return inner_.isInterruption(error); }
    host::PathStyle pathStyle() const override { return inner_.pathStyle(); }

private:
    // Waits by watching the clock: a sleep would add the scheduler's own
    // delay on top, which is not the host's.
    void pass()
    {
        ++calls_;
        if (added_.count() == 0) return;
        const auto until = std::chrono::steady_clock::now() + added_;
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    host::Host& inner_;
    std::chrono::microseconds added_;
    int calls_ = 0;
};

}  // namespace rur::bench
