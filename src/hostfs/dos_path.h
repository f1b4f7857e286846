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

// Equal apart from the case of ASCII letters and of the umlauts Ä Ö Ü.
bool sameNameIgnoringCase(std::string_view left, std::string_view right);

// How a name of a path is matched against the entries of its directory,
// which others may share: a case variant planted beside the user's entry
// must never be taken for it.
enum class NameMatch {
    // The dialog's field holds capitals only, so a typed name stands for
    // any spelling: the one entry that matches it ignoring case; none when
    // several do.
    anyCase,
    // A path given as typed (batch mode): the entry spelt exactly so, else
    // as anyCase.
    exactFirst,
    // A file to be written: its own spelling and no other entry that
    // differs from it only in case, since a grading program on a file
    // system that ignores case would take either.
    onlyThisSpelling,
};

// The name of a path that its directory holds in more than one spelling.
struct NameClash {
    std::string path;                  // up to this name, the name as typed (UTF-8)
    std::vector<std::string> entries;  // the entries that match it ignoring case, sorted
    bool lastName = false;             // the path's last name, not a directory on the way
};

// Directory listings kept for the lookup of files to be written: each
// directory is listed once, and the names the program creates there are
// added to its listing, so that writing a run of files lists it once.
class ListingCache {
public:
    // The names of a directory, and for each folded form (case ignored) the
    // names of that form in sorted order.
    struct Listing {
        std::set<std::string> names;
        std::map<std::string, std::vector<std::string>> byFolded;
    };

    const Listing* find(const std::string& directory) const;
    const Listing& keep(const std::string& directory, std::vector<std::string> names);
    // A file now stands at `hostPath`, as resolvedPath spelled it.
    void noteCreated(const std::string& hostPath);

private:
    std::map<std::string, Listing> listings_;
};

struct ResolvedPath {
    std::string hostPath;
    std::optional<NameClash> clash;  // set: no path, this name is ambiguous
};

// The plan on the disk, each name matched as `match` says; a name that no
// entry matches stays as typed. A directory that cannot be listed leaves
// the name as typed. With `listings`, a directory listed before is not
// looked at again.
ResolvedPath resolvedPath(host::Host& host, const HostPathPlan& plan, NameMatch match,
                          ListingCache* listings = nullptr);

struct MappedPath {
    std::string hostPath;
    // badFileName when the text names no file; for a name in several
    // spellings pathFileAccessError (a file to be written), else that of a
    // missing file or directory.
    ErrorNumber error = err::none;
    std::optional<NameClash> clash;
};

// A typed DOS path as the host's own, as the host's path style says.
MappedPath mapDosPath(host::Host& host, std::string_view dosPath, NameMatch match = NameMatch::anyCase,
                      ListingCache* listings = nullptr);

}  // namespace rur
