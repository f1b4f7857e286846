#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rur {

// Two bytes in DATEN naming another record; high == 32 ends the list.
struct RecordRef {
    std::uint8_t high = 0;
    std::uint8_t low = 0;

    friend bool operator==(const RecordRef&, const RecordRef&) = default;
};

inline constexpr std::uint8_t listEndMarker = 32;

// 16-bit signed, as the file format defines it; every byte pair fits.
inline std::int16_t recordNumber(RecordRef ref)
{
    return static_cast<std::int16_t>(ref.high * 30 + ref.low - 29);
}

struct ClassEntry {
    std::string className;  // 5 bytes from the directory, code page 437
    RecordRef classRef;
    std::int16_t pupilCount = 0;
};

struct PupilData {
    std::string surname;
    std::string firstName;
    std::string birthDate;  // always 6 bytes
};

inline constexpr int classTableCapacity = 50;
inline constexpr int pupilTableCapacity = 41;

}  // namespace rur
