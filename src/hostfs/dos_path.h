#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_numbers.h"
#include "hostfs/host.h"

namespace rur {

// A typed DOS path taken apart for the host: where it starts and the names
// after that, already in the host's spelling (UTF-8).
struct HostPathPlan {
    std::string base;  // "" relative to the current directory, "/" or the home directory
    std::vector<std::string> components;
    bool trailingSeparator = false;
};

// Backslash and slash separate; a leading drive letter is dropped (C:\RUR
// is /RUR, C:RUR is RUR in the current directory); a leading ~ is `home`
// when there is one; bytes from 128 up become UTF-8 from code page 437.
// Empty text and control bytes are no file name: nullopt.
std::optional<HostPathPlan> planHostPath(std::string_view dosPath, const std::optional<std::string>& home);

// The plan written out as typed, without looking at the disk.
std::string spelledPath(const HostPathPlan& plan);

// Equal apart from the case of ASCII letters and of the umlauts Ä Ö Ü.
bool sameNameIgnoringCase(std::string_view left, std::string_view right);

// Directory listings kept for the lookup of files to be written: each
// directory is listed once, and the names the program creates there are
// added to its listing, so that writing a run of files lists it once.
class ListingCache {
public:
    // The names of a directory, and for each folded form (case ignored) the
    // first name of that form in sorted order.
    struct Listing {
        std::set<std::string> names;
        std::map<std::string, std::string> firstOfFolded;
    };

    const Listing* find(const std::string& directory) const;
    const Listing& keep(const std::string& directory, std::vector<std::string> names);
    // A file now stands at `hostPath`, as resolvedPath spelled it.
    void noteCreated(const std::string& hostPath);

private:
    std::map<std::string, Listing> listings_;
};

// The plan on the disk: a name that does not exist as typed takes the
// existing name that differs only in case (the first in sorted order); a
// name with no such partner stays as typed. With `listings`, a directory
// listed before is not looked at again.
std::string resolvedPath(host::Host& host, const HostPathPlan& plan, ListingCache* listings = nullptr);

struct MappedPath {
    std::string hostPath;
    ErrorNumber error = err::none;  // badFileName when the text names no file
};

// A typed DOS path as the host's own, as the host's path style says.
MappedPath mapDosPath(host::Host& host, std::string_view dosPath, ListingCache* listings = nullptr);

}  // namespace rur
