/*
 * Scope guards and small file helpers: each guard's constructor changes the file system or the
 * process state, and its destructor undoes that. File system errors go into error codes that are
 * mostly dropped, so a failure shows as an empty path, an empty result or false. A
 * WorkingDirectory inside a ScratchDirectory belongs after it in the scope, so that it leaves the
 * directory before the removal.
 */
#include "daten_builder/scratch_directory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace rur::testdata {

ScratchDirectory::ScratchDirectory()
{
    std::error_code failed;
    const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed) return;
    std::random_device source;
    // A name nobody else holds: create_directory fails on an existing one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("rur-test-" + std::to_string(source()));
        // False means a taken name or an error; both lead to another try, and after 100 path_
        // stays empty.
        if (std::filesystem::create_directory(candidate, failed)) {
            path_ = candidate.generic_string();
            return;
        }
    }
}

ScratchDirectory::~ScratchDirectory()
{
    if (path_.empty()) return;
    std::error_code ignored;
    // Tests may have taken permissions away; give them back so all goes.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Runs before the increment descends into this directory, which needs the permissions.
        // Links are left out because permissions() would follow them and change the target.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

WorkingDirectory::WorkingDirectory(const std::string& directory)
{
    std::error_code ignored;
    previous_ = std::filesystem::current_path(ignored).string();
    std::filesystem::current_path(directory, ignored);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool fileExists(const std::string& path)
{
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace rur::testdata
