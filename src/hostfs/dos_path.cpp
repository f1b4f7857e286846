/*
 * Turns a DOS path as typed into the path the host opens. mapDosPath hands the text to windowsPath
 * on a Windows host; elsewhere planHostPath splits it without touching the disk, and resolvedPath
 * then walks the names from left to right, looking each one up in the directory the earlier names
 * led to. The first ambiguous name stops the walk, and mapDosPath turns that clash into an error
 * number. A ListingCache can be passed along to save repeated listings; it learns of new files
 * only through noteCreated, so the caller has to report them.
 */
#include "hostfs/dos_path.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/cp437.h"
#include "base/dos_text.h"
#include "hostfs/win32_path.h"

namespace rur {
namespace {

using dos::isSeparator;

// Lower case for ASCII letters and the UTF-8 umlauts; every other byte as is.
std::string folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            out += dos::asciiLower(c);
            continue;
        }
        out += c;
        // Both bytes of a C3 pair are consumed here. A C3 that ends the name has no partner and is
        // copied alone.
        if (static_cast<std::uint8_t>(c) == 0xC3 && i + 1 < name.size()) {
            const auto next = static_cast<std::uint8_t>(name[i + 1]);
            // Ä Ö Ü (C3 84, C3 96, C3 9C) become ä ö ü (C3 A4, C3 B6, C3 BC).
            const bool upperUmlaut = next == 0x84 || next == 0x96 || next == 0x9C;
            out += static_cast<char>(upperUmlaut ? next + 0x20 : next);
            ++i;
        }
    }
    return out;
}

std::string joined(const std::string& directory, const std::string& name)
{
    // An empty directory means the current one, so the result stays relative. The root's own slash
    // is not doubled: "/" and "RUR" give "/RUR".
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// The entries among `names` that differ from `name` at most in case, sorted.
std::vector<std::string> matchingIn(const std::vector<std::string>& names, const std::string& name)
{
    const std::string wanted = folded(name);
    std::vector<std::string> matching;
    for (const std::string& entry : names) {
        if (folded(entry) == wanted) matching.push_back(entry);
    }
    std::sort(matching.begin(), matching.end());
    return matching;
}

std::vector<std::string> matchingIn(const ListingCache::Listing& listing, const std::string& name)
{
    // No scan or sort is needed, since addName keeps the spellings of each folded form in order.
    const auto found = listing.byFolded.find(folded(name));
    return found == listing.byFolded.end() ? std::vector<std::string>{} : found->second;
}

void addName(ListingCache::Listing& listing, const std::string& name)
{
    // Keeps both containers in step: a name already in the set goes no further, so no spelling is
    // stored twice. Adding "Daten" and then "DATEN" leaves one folded entry holding "DATEN",
    // "Daten", the same order std::sort gives for a fresh listing.
    if (!listing.names.insert(name).second) return;
    std::vector<std::string>& spellings = listing.byFolded[folded(name)];
    spellings.insert(std::upper_bound(spellings.begin(), spellings.end(), name), name);
}

// What a name of a path finds: the entry to take, or the entries that make
// it ambiguous.
struct NameFound {
    std::string name;
    std::vector<std::string> clashing;  // not empty: nothing to take
};

// With the entries "DATEN" and "Daten" and the typed name "DATEN", anyCase and onlyThisSpelling
// report both as clashing, while exactFirst takes "DATEN". With "Daten" alone, anyCase and
// exactFirst take "Daten".
NameFound chosenAmong(const std::vector<std::string>& matching, const std::string& name, NameMatch match)
{
    const bool exact = std::find(matching.begin(), matching.end(), name) != matching.end();
    switch (match) {
    case NameMatch::exactFirst:
        if (exact) return {name, {}};
        [[fallthrough]];
    case NameMatch::anyCase:
        if (matching.empty()) return {name, {}};
        if (matching.size() == 1) return {matching.front(), {}};
        return {name, matching};
    case NameMatch::onlyThisSpelling:
        // One entry in another case is already a clash here, so the clashing list may hold a
        // single name.
        if (matching.empty() || (matching.size() == 1 && exact)) return {name, {}};
        return {name, matching};
    }
    return {name, matching};
}

// The name as it stands in `directory`. A directory that cannot be listed
// leaves the name as typed: opening it then tells what is wrong.
NameFound nameOnDisk(host::Host& host, const std::string& directory, const std::string& name, NameMatch match,
                     ListingCache* listings)
{
    if (listings != nullptr) {
        if (const ListingCache::Listing* kept = listings->find(directory)) {
            return chosenAmong(matchingIn(*kept, name), name, match);
        }
    }
    // Spelt exactly so, it needs no listing (where the file system ignores
    // case, it holds no second spelling).
    if (match == NameMatch::exactFirst && host.pathKind(joined(directory, name)) != host::PathKind::missing) {
        return {name, {}};
    }
    // The host is given "." for the current directory, but the cache key stays the empty string,
    // which is also what noteCreated derives from a path without a slash.
    host::Listing listing = host.listDirectory(directory.empty() ? std::string(".") : directory);
    // A failed listing is not kept, so the next lookup asks the host again.
    if (listing.error != 0) return {name, {}};
    if (listings != nullptr) {
        return chosenAmong(matchingIn(listings->keep(directory, std::move(listing.names)), name), name, match);
    }
    return chosenAmong(matchingIn(listing.names, name), name, match);
}

}  // namespace

std::optional<HostPathPlan> planHostPath(std::string_view dosPath, const std::optional<std::string>& home)
{
    if (dosPath.empty()) return std::nullopt;
    for (const char c : dosPath) {
        if (static_cast<std::uint8_t>(c) < 32) return std::nullopt;
    }

    HostPathPlan plan;
    std::string_view rest = dosPath;
    if (dos::startsWithDrive(rest)) rest.remove_prefix(2);
    if (!rest.empty() && isSeparator(rest.front())) {
        // A tilde stands for home only alone or before a separator: "~\RUR" starts there, "~RUR"
        // is an ordinary name.
        plan.base = "/";
    } else if (home && !rest.empty() && rest.front() == '~' && (rest.size() == 1 || isSeparator(rest[1]))) {
        plan.base = *home;
        rest.remove_prefix(1);
    }
    plan.trailingSeparator = !rest.empty() && isSeparator(rest.back());

    std::size_t start = 0;
    // Empty pieces between separators are skipped. For "\RUR\\DATEN" (11 bytes) start goes 0, 1,
    // 5, 6 and 12, and only the pieces at 1 and 6 become components.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        if (end > start) plan.components.push_back(cp437::nameToUtf8(rest.substr(start, end - start)));
        start = end + 1;
    }
    return plan;
}

bool sameNameIgnoringCase(std::string_view left, std::string_view right)
{
    return folded(left) == folded(right);
}

const ListingCache::Listing* ListingCache::find(const std::string& directory) const
{
    // std::map does not move its elements, so the pointer survives the adding of other
    // directories.
    const auto it = listings_.find(directory);
    return it == listings_.end() ? nullptr : &it->second;
}

const ListingCache::Listing& ListingCache::keep(const std::string& directory, std::vector<std::string> names)
{
    Listing& kept = listings_[directory];
    // Emptied first, so names from an earlier listing of the directory do not linger.
    kept = Listing{};
    for (const std::string& name : names) addName(kept, name);
    return kept;
}

void ListingCache::noteCreated(const std::string& hostPath)
{
    // Undoes joined: "/RUR/DATEN" gives "/RUR" and "DATEN", "/DATEN" gives "/" and "DATEN".
    const std::size_t slash = hostPath.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/")
                                                                                         : hostPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    const auto it = listings_.find(directory);
    // No listing is started for an unlisted directory: holding one name only, it would pass for
    // complete in later lookups.
    if (it == listings_.end()) return;
    addName(it->second, name);
}

ResolvedPath resolvedPath(host::Host& host, const HostPathPlan& plan, NameMatch match, ListingCache* listings)
{
    std::string path = plan.base;
    for (std::size_t i = 0; i < plan.components.size(); ++i) {
        const std::string& component = plan.components[i];
        // Listings leave these two out, so they are passed on unmatched.
        if (component == "." || component == "..") {
            path = joined(path, component);
            continue;
        }
        NameFound found = nameOnDisk(host, path, component, match, listings);
        if (!found.clashing.empty()) {
            return {std::string(), NameClash{joined(path, component), std::move(found.clashing),
                                             i + 1 == plan.components.size()}};
        }
        path = joined(path, found.name);
    }
    // Reached by a text such as "C:", which has neither base nor names.
    if (path.empty()) return {".", std::nullopt};
    // The slash is kept because it makes POSIX demand a directory. Without names the base stands
    // alone, so "/" does not become "//".
    if (plan.trailingSeparator && !plan.components.empty()) path += '/';
    return {path, std::nullopt};
}

MappedPath mapDosPath(host::Host& host, std::string_view dosPath, NameMatch match, ListingCache* listings)
{
    if (host.pathStyle() == host::PathStyle::windows) {
        // Windows reads DOS paths as typed and finds names whatever their case.
        std::optional<std::string> native = windowsPath(dosPath);
        if (!native) return {std::string(), err::badFileName, std::nullopt};
        return {std::move(*native), err::none, std::nullopt};
    }
    // Only a path with a tilde can need the home directory.
    const bool tilde = dosPath.find('~') != std::string_view::npos;
    const std::optional<HostPathPlan> plan = planHostPath(dosPath, tilde ? host.homeDirectory() : std::nullopt);
    if (!plan) return {std::string(), err::badFileName, std::nullopt};
    ResolvedPath resolved = resolvedPath(host, *plan, match, listings);
    if (resolved.clash) {
        // For reading, "RUR\DATEN" with the directories "Rur" and "rur" present gives
        // pathNotFound, since the clash is not in the last name.
        const ErrorNumber error = match == NameMatch::onlyThisSpelling ? err::pathFileAccessError
                                  : resolved.clash->lastName          ? err::fileNotFound
                                                                      : err::pathNotFound;
        return {std::string(), error, std::move(resolved.clash)};
    }
    return {std::move(resolved.hostPath), err::none, std::nullopt};
}

}  // namespace rur
