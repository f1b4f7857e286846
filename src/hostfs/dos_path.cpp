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
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// The name itself when it is there, else the first in sorted order of the
// names that differ from it only in case, else the name as typed.
std::string partnerIn(const std::vector<std::string>& names, const std::vector<std::string>& foldedNames,
                      const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) != names.end()) return name;
    const std::string wanted = folded(name);
    const std::string* partner = nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (foldedNames[i] == wanted && (partner == nullptr || names[i] < *partner)) partner = &names[i];
    }
    return partner != nullptr ? *partner : name;
}

std::string partnerIn(const ListingCache::Listing& listing, const std::string& name)
{
    if (listing.names.count(name) != 0) return name;
    const auto partner = listing.firstOfFolded.find(folded(name));
    return partner != listing.firstOfFolded.end() ? partner->second : name;
}

void addName(ListingCache::Listing& listing, const std::string& name)
{
    if (!listing.names.insert(name).second) return;
    const auto [partner, added] = listing.firstOfFolded.emplace(folded(name), name);
    if (!added && name < partner->second) partner->second = name;
}

std::vector<std::string> foldedAll(const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) out.push_back(folded(name));
    return out;
}

// The name as it stands in `directory`. A directory that cannot be listed
// leaves the name as typed: opening it then tells what is wrong.
std::string nameOnDisk(host::Host& host, const std::string& directory, const std::string& name,
                       ListingCache* listings)
{
    if (listings != nullptr) {
        if (const ListingCache::Listing* kept = listings->find(directory)) return partnerIn(*kept, name);
    }
    const std::string candidate = joined(directory, name);
    if (host.pathKind(candidate) != host::PathKind::missing) return name;
    host::Listing listing = host.listDirectory(directory.empty() ? std::string(".") : directory);
    if (listing.error != 0) return name;
    if (listings != nullptr) return partnerIn(listings->keep(directory, std::move(listing.names)), name);
    return partnerIn(listing.names, foldedAll(listing.names), name);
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
        plan.base = "/";
    } else if (home && !rest.empty() && rest.front() == '~' && (rest.size() == 1 || isSeparator(rest[1]))) {
        plan.base = *home;
        rest.remove_prefix(1);
    }
    plan.trailingSeparator = !rest.empty() && isSeparator(rest.back());

    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        if (end > start) plan.components.push_back(cp437::nameToUtf8(rest.substr(start, end - start)));
        start = end + 1;
    }
    return plan;
}

std::string spelledPath(const HostPathPlan& plan)
{
    std::string path = plan.base;
    for (const std::string& component : plan.components) path = joined(path, component);
    if (path.empty()) return ".";
    if (plan.trailingSeparator && !plan.components.empty()) path += '/';
    return path;
}

bool sameNameIgnoringCase(std::string_view left, std::string_view right)
{
    return folded(left) == folded(right);
}

const ListingCache::Listing* ListingCache::find(const std::string& directory) const
{
    const auto it = listings_.find(directory);
    return it == listings_.end() ? nullptr : &it->second;
}

const ListingCache::Listing& ListingCache::keep(const std::string& directory, std::vector<std::string> names)
{
    Listing& kept = listings_[directory];
    kept = Listing{};
    for (const std::string& name : names) addName(kept, name);
    return kept;
}

void ListingCache::noteCreated(const std::string& hostPath)
{
    const std::size_t slash = hostPath.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/")
                                                                                         : hostPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    const auto it = listings_.find(directory);
    if (it == listings_.end()) return;
    addName(it->second, name);
}

std::string resolvedPath(host::Host& host, const HostPathPlan& plan, ListingCache* listings)
{
    std::string path = plan.base;
    for (const std::string& component : plan.components) {
        const bool plain = component != "." && component != "..";
        path = joined(path, plain ? nameOnDisk(host, path, component, listings) : component);
    }
    if (path.empty()) return ".";
    if (plan.trailingSeparator && !plan.components.empty()) path += '/';
    return path;
}

MappedPath mapDosPath(host::Host& host, std::string_view dosPath, ListingCache* listings)
{
    if (host.pathStyle() == host::PathStyle::windows) {
        std::optional<std::string> native = windowsPath(dosPath);
        if (!native) return {std::string(), err::badFileName};
        return {std::move(*native), err::none};
    }
    // Only a path with a tilde can need the home directory.
    const bool tilde = dosPath.find('~') != std::string_view::npos;
    const std::optional<HostPathPlan> plan = planHostPath(dosPath, tilde ? host.homeDirectory() : std::nullopt);
    if (!plan) return {std::string(), err::badFileName};
    return {resolvedPath(host, *plan, listings), err::none};
}

}  // namespace rur
