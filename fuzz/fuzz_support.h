#pragma once

#include <cstdint>
#include <cstdlib>

#include "base/interruption_hold.h"
#include "hostfs/host_errors.h"
#include "hostfs/memory_host.h"

// What the fuzz targets on the host seam share.
namespace rur::fuzzing {

// A check of a fuzz target: a broken one is a finding.
inline void require(bool holds)
{
    if (!holds) std::abort();
}

// The error of a failure schedule: one of the table's codes, an
// interruption, or a code no table knows.
inline int scheduledError(std::uint8_t choice)
{
    const auto table = hostErrorTable();
    const std::size_t index = choice % (table.size() + 2);
    if (index < table.size()) return table[index].hostError;
    return index == table.size() ? host::MemoryHost::interruption : host::MemoryHost::unknownCode;
}

// An interruption hold that knows how deep it is held; a release without a
// hold is a finding.
struct CountingHold final : InterruptionHold {
    int depth = 0;
    void hold() override { ++depth; }
    void release() override
    {
        require(depth > 0);
        --depth;
    }
};

}  // namespace rur::fuzzing
