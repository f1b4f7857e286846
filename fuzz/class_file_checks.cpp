#include "class_file_checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace rur::fuzzing {
namespace {

constexpr std::size_t placeholders = 40;
constexpr std::string_view headerSuffix = "RUR.DAK";
constexpr std::string_view nameSuffix = "RUR.NAM";

void require(bool holds)
{
    if (!holds) std::abort();
}

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A field of a record: the text's first `width` bytes, blanks after them.
bool fieldHolds(const std::uint8_t* field, std::size_t width, const std::string& text)
{
    const std::size_t taken = std::min(text.size(), width);
    if (std::memcmp(field, text.data(), taken) != 0) return false;
    for (std::size_t i = taken; i < width; ++i) {
        if (field[i] != ' ') return false;
    }
    return true;
}

bool holdsPupil(const std::uint8_t* record, const PupilData& pupil)
{
    static constexpr std::array<std::uint8_t, namRecordLength> zeros{};
    constexpr auto rest = static_cast<std::size_t>(namField::birthDate + namField::birthDateWidth);
    return record[namField::marker] == 0 &&
           fieldHolds(record + namField::surname, namField::surnameWidth, pupil.surname) &&
           fieldHolds(record + namField::firstName, namField::firstNameWidth, pupil.firstName) &&
           fieldHolds(record + namField::birthDate, namField::birthDateWidth, pupil.birthDate) &&
           std::memcmp(record + rest, zeros.data(), zeros.size() - rest) == 0;
}

bool isPlaceholder(const std::uint8_t* record)
{
    static constexpr std::array<std::uint8_t, namRecordLength> zeros{};
    return record[0] == placeholderMarker && std::memcmp(record + 1, zeros.data(), zeros.size() - 1) == 0;
}

// The name file's records: `pupils` pupil records (marker 0) then
// placeholders up to record 40.
void checkNameFileShape(const std::vector<std::uint8_t>& bytes, std::size_t pupils)
{
    const auto recordLength = static_cast<std::size_t>(namRecordLength);
    require(bytes.size() % recordLength == 0);
    require(bytes.size() >= std::max(pupils, placeholders) * recordLength);
    for (std::size_t r = 0; r < std::max(pupils, placeholders); ++r) {
        const std::uint8_t* record = bytes.data() + r * recordLength;
        require(r < pupils ? record[0] == 0 : isPlaceholder(record));
    }
}

}  // namespace

bool isClassFile(const std::string& path)
{
    return path.find('/') == std::string::npos && path.size() >= 7 &&
           (path.ends_with(headerSuffix) || path.ends_with(nameSuffix));
}

void checkOnlyClassFiles(const host::MemoryHost& host, const std::string& datenDirectory,
                         const std::string& datenPath, const std::vector<std::uint8_t>& datenBytes)
{
    require(host.openFiles() == 0);
    require(host.fileBytes(datenPath) == datenBytes);
    for (const std::string& path : host.allPaths()) {
        require(path == datenDirectory || path == datenPath || isClassFile(path));
    }
}

void checkClassFiles(const host::MemoryHost& host, const std::string& headerPath, const std::string& namePath,
                     const std::string& className, const std::vector<PupilData>& pupils)
{
    require(!pupils.empty() && pupils.size() <= static_cast<std::size_t>(pupilTableCapacity));
    const std::string header = className + "\r\n " + std::to_string(pupils.size()) + " \r\n";
    require(host.fileBytes(headerPath) == bytesOf(header));
    const std::optional<std::vector<std::uint8_t>> names = host.fileBytes(namePath);
    require(names.has_value());
    checkNameFileShape(*names, pupils.size());
    for (std::size_t p = 0; p < pupils.size(); ++p) {
        require(holdsPupil(names->data() + p * static_cast<std::size_t>(namRecordLength), pupils[p]));
    }
}

void checkClassFilesAgree(const host::MemoryHost& host)
{
    for (const std::string& path : host.names(".")) {
        if (!path.ends_with(headerSuffix)) continue;
        const std::vector<std::uint8_t> header = *host.fileBytes(path);
        // "name CR LF blank count blank CR LF", the name 5 bytes long.
        const std::string text(header.begin(), header.end());
        require(text.size() >= 12 && text.substr(5, 3) == "\r\n " && text.ends_with(" \r\n"));
        const std::string count = text.substr(8, text.size() - 11);
        require(!count.empty() && count.size() <= 2 && count.find_first_not_of("0123456789") == std::string::npos);
        const std::size_t pupils = static_cast<std::size_t>(std::stoi(count));
        require(pupils >= 1 && pupils <= static_cast<std::size_t>(pupilTableCapacity));
        const std::string namePath = path.substr(0, path.size() - nameSuffix.size()) + std::string(nameSuffix);
        const std::optional<std::vector<std::uint8_t>> names = host.fileBytes(namePath);
        require(names.has_value());
        checkNameFileShape(*names, pupils);
    }
}

}  // namespace rur::fuzzing
