/*
 * Finds the DATEN a typed path means by trying to open it, first as a directory holding DATEN,
 * then as the file itself. A name clash is handed out only when neither attempt succeeds.
 */
#include "convert/daten_location.h"

#include "base/dos_text.h"

namespace rur {
namespace {

using dos::isSeparator;

bool equalsIgnoringAsciiCase(std::string_view text, std::string_view upper)
{
    // Needed before the loop, which indexes both texts by the length of the first.
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (dos::asciiUpper(text[i]) != upper[i]) return false;
    }
    return true;
}

// "…\DATEN", "DATEN" or "C:DATEN"; a trailing separator says directory.
bool lastNameIsDaten(std::string_view path)
{
    if (path.empty() || isSeparator(path.back())) return false;
    // Walks back to just after the last separator or colon: "C:DATEN" stops at 2.
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]) && path[start - 1] != ':') --start;
    return equalsIgnoringAsciiCase(path.substr(start), "DATEN");
}

bool opensForReading(DosFiles& files, const std::string& path)
{
    const Result<FileHandle> file = files.openForReading(path);
    // The close runs only after a successful open, and its failure counts as not readable.
    return file && !files.close(*file).has_value();
}

}  // namespace

std::optional<std::string> locateDaten(DosFiles& files, std::string_view typedPath,
                                       std::optional<NameClash>* clash)
{
    std::string directory(typedPath);
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    const std::string inDirectory = directory + "DATEN";
    if (opensForReading(files, inDirectory)) return inDirectory;
    // Fetched before the second attempt, so the directory form's clash takes precedence.
    std::optional<NameClash> firstClash = files.lastClash();

    // Users also type the file's own path, as the prompt asks for the file.
    const std::string itself(typedPath);
    if (lastNameIsDaten(itself)) {
        if (opensForReading(files, itself)) return itself;
        if (!firstClash) firstClash = files.lastClash();
    }
    if (clash != nullptr) *clash = std::move(firstClash);
    return std::nullopt;
}

}  // namespace rur
