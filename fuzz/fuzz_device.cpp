#include "fuzz_device.h"

namespace rur::fuzzing {

std::optional<Key> FuzzDevice::pollKey()
{
    if (next_ + 2 > size_) return Key{27, false};
    const std::uint8_t flags = data_[next_];
    const std::uint8_t code = data_[next_ + 1];
    next_ += 2;
    if (flags & 0x80) return std::nullopt;  // a pass without a key
    return Key{code, (flags & 1) != 0};
}

}  // namespace rur::fuzzing
