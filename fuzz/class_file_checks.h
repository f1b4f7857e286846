#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/records.h"
#include "hostfs/memory_host.h"

// Checks of the class files a conversion leaves on the in-memory host,
// shared by the fuzz targets; each aborts when a check fails.
namespace rur::fuzzing {

// Pupil records as a name file must hold them, laid out here rather than
// by the program's writer; those of all classes one after another.
class PupilRecords {
public:
    // Adds one; a class holds no more than the pupil table.
    void add(std::string_view surname, std::string_view firstName, std::string_view birthDate);
    std::size_t count() const { return count_; }
    // Forgets the records.
    void clear() { count_ = 0; }
    std::span<const std::uint8_t> bytes() const
    {
        return std::span<const std::uint8_t>(bytes_).first(count_ * static_cast<std::size_t>(namRecordLength));
    }

private:
    std::array<std::uint8_t, static_cast<std::size_t>(pupilTableCapacity * namRecordLength)> bytes_{};
    std::size_t count_ = 0;
};

// A name of a class file in the current directory ("5a___RUR.DAK").
bool isClassFile(const std::string& path);

// Nothing on the host but the directory and the DATEN given, and class
// files in the current directory; DATEN holds `datenBytes` still.
void checkOnlyClassFiles(const host::MemoryHost& host, const std::string& datenDirectory,
                         const std::string& datenPath, const std::vector<std::uint8_t>& datenBytes);

// The two files of a class as the conversion must leave them: the header
// with the class name and the count, the name file with the pupils as its
// first records and placeholders up to record 40.
void checkClassFiles(const host::MemoryHost& host, const std::string& headerPath, const std::string& namePath,
                     const std::string& className, std::span<const std::uint8_t> pupilRecords);

// Every header file in the current directory has its name file, whose
// pupil records are as many as the header's count.
void checkClassFilesAgree(const host::MemoryHost& host);

}  // namespace rur::fuzzing
