/*
 * Holds a file system as a map from normalised path to shared node and plays the host's file calls
 * against it. Paths are brought to one spelling by normalised before they serve as keys, and
 * lookUp goes on from there through symbolic links. Opening stores a share of the node under a new
 * number, and the calls on an open file find it again by that number. The overridden calls that
 * work on files or paths pass through injected first, which counts them, runs the hook and may
 * answer with an armed error before the file system is touched. The methods that set up or inspect
 * the files bypass it, so they neither count nor fail.
 */
#include "hostfs/memory_host.h"

#include "hostfs/host_errors.h"

#include <algorithm>
#include <numeric>

namespace rur::host {
namespace {

constexpr std::string_view currentDirectory = ".";
constexpr std::string_view root = "/";
// A chain of eight links still resolves; a ninth link, or links that point in a circle, makes
// lookUp give null.
constexpr int linksFollowedAtMost = 8;

// Slash and backslash both separate, so that paths spelled for Windows work too.
std::vector<std::string> split(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // The search gives npos after the last separator, so min caps it at the size; start then
        // becomes size + 1 and ends the loop. Empty parts are dropped: "a//b" gives "a" and "b".
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A path is taken as it is when nothing in it needs the work below.
bool isPlain(const std::string& path)
{
    // A false answer costs only time, so the tests may be too strict: ".profile" and "a/.b" take
    // the long way and come out unchanged. A true answer must mean that normalising would change
    // nothing.
    if (path.empty() || path == "." || path.back() == '/' || path.front() == '.') return false;
    char previous = 0;
    for (const char c : path) {
        if (c == '\\' || (c == '/' && (previous == '/' || previous == '.')) || (c == '.' && previous == '/')) return false;
        previous = c;
    }
    return true;
}

}  // namespace

MemoryHost::MemoryHost()
{
    // Nodes start with no links because place counts the name itself.
    place(std::string(currentDirectory), std::make_shared<Node>(Node{Node::Kind::directory, {}, {}, 0}));
    place(std::string(root), std::make_shared<Node>(Node{Node::Kind::directory, {}, {}, 0}));
}

std::string MemoryHost::normalised(const std::string& path) const
{
    if (isPlain(path)) return path;
    const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    std::vector<std::string> kept;
    for (const std::string& part : split(path)) {
        if (part == ".") continue;
        if (part == "..") {
            // ".." takes back the name before it, without asking whether that name is a link.
            // "a/../../b" drops "a", keeps the second ".." and becomes "../b"; at the root there
            // is nothing above, so "/../b" becomes "/b".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(part);
            }
            continue;
        }
        kept.push_back(part);
    }
    // Empty input and paths that cancel out, such as "a/..", end here as the current directory, so
    // the result is never empty.
    if (kept.empty()) return std::string(absolute ? root : currentDirectory);
    std::string joined = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) joined += (i == 0 ? "" : "/") + kept[i];
    return joined;
}

std::string MemoryHost::parentOf(const std::string& normalisedPath) const
{
    const std::size_t slash = normalisedPath.rfind('/');
    if (slash == std::string::npos) {
        // "a" lies in ".", but "." and ".." have no slash to cut at, so their parent is found by
        // climbing: "." gives ".." and ".." gives "../..".
        return normalisedPath == ".." || normalisedPath == "." ? normalised(normalisedPath + "/..")
                                                                : std::string(currentDirectory);
    }
    if (slash == 0) return std::string(root);
    return normalisedPath.substr(0, slash);
}

std::shared_ptr<MemoryHost::Node> MemoryHost::lookUp(const std::string& path, bool followLast) const
{
    std::string current = normalised(path);
    for (int hop = 0; hop <= linksFollowedAtMost; ++hop) {
        const auto it = nodes_.find(current);
        if (it == nodes_.end()) return nullptr;
        // Without followLast the link itself is the answer, which is how callers change, remove or
        // refuse a link rather than its target.
        if (!followLast || it->second->kind != Node::Kind::symbolicLink) return it->second;
        const std::string& target = it->second->target;
        // A relative target counts from the link's own directory: "a/l" pointing to "../b" becomes
        // "a/../b", then "b".
        current = normalised(!target.empty() && target.front() == '/' ? target : parentOf(current) + "/" + target);
    }
    return nullptr;
}

int MemoryHost::codeFor(ErrorNumber number)
{
    // Several host codes may share one error number; the first row of the table with that number
    // wins.
    for (const HostErrorMapping& mapping : hostErrorTable()) {
        if (mapping.errorNumber == number) return mapping.hostError;
    }
    return unknownCode;
}

void MemoryHost::place(const std::string& normalisedPath, std::shared_ptr<Node> node)
{
    // The index makes an empty slot for a new name, so a filled slot means a node is being
    // replaced and loses one name. An open file keeps its share of the replaced node.
    std::shared_ptr<Node>& slot = nodes_[normalisedPath];
    if (slot) --slot->links;
    ++node->links;
    // Zero means no inode yet, as numbering starts at 1. A hard link places a node that already
    // has one, so both names report the same inode.
    if (node->inode == 0) node->inode = nextInode_++;
    slot = std::move(node);
}

void MemoryHost::addDirectory(const std::string& path)
{
    place(normalised(path), std::make_shared<Node>(Node{Node::Kind::directory, {}, {}, 0}));
}

void MemoryHost::addFile(const std::string& path, std::vector<std::uint8_t> bytes)
{
    place(normalised(path), std::make_shared<Node>(Node{Node::Kind::file, std::move(bytes), {}, 0}));
}

void MemoryHost::addSymbolicLink(const std::string& path, const std::string& target)
{
    place(normalised(path), std::make_shared<Node>(Node{Node::Kind::symbolicLink, {}, target, 0}));
}

void MemoryHost::addHardLink(const std::string& existing, const std::string& path)
{
    // A missing source is silently ignored, and a symbolic link gets a second name itself, not its
    // target.
    if (std::shared_ptr<Node> node = lookUp(existing, false)) place(normalised(path), std::move(node));
}

void MemoryHost::addDevice(const std::string& path)
{
    place(normalised(path), std::make_shared<Node>(Node{Node::Kind::device, {}, {}, 0}));
}

void MemoryHost::giveToAnotherUser(const std::string& path)
{
    // The mark sits on the node, so it shows under all its hard links. A name that does not exist
    // is ignored.
    if (const std::shared_ptr<Node> node = lookUp(path, false)) node->ownedByAnother = true;
}

void MemoryHost::setPermissions(const std::string& path, std::uint32_t permissions)
{
    if (const std::shared_ptr<Node> node = lookUp(path, false)) node->permissions = permissions;
}

std::optional<std::uint32_t> MemoryHost::permissions(const std::string& path) const
{
    const std::shared_ptr<Node> node = lookUp(path, false);
    if (!node) return std::nullopt;
    return node->permissions;
}

void MemoryHost::setHomeDirectory(std::optional<std::string> home)
{
    home_ = std::move(home);
}

bool MemoryHost::exists(const std::string& path) const
{
    return lookUp(path, false) != nullptr;
}

std::optional<std::vector<std::uint8_t>> MemoryHost::fileBytes(const std::string& path) const
{
    const std::vector<std::uint8_t>* content = fileContent(path);
    if (content == nullptr) return std::nullopt;
    return *content;
}

const std::vector<std::uint8_t>* MemoryHost::fileContent(const std::string& path) const
{
    // The pointer stays good after this local share is gone because the map holds the node too.
    const std::shared_ptr<Node> node = lookUp(path, true);
    if (!node || node->kind != Node::Kind::file) return nullptr;
    return &node->bytes;
}

std::vector<std::string> MemoryHost::names(const std::string& directory) const
{
    const std::string wanted = normalised(directory);
    std::vector<std::string> found;
    for (const auto& [path, node] : nodes_) {
        // The two fixed directories are left out; the root is its own parent and would otherwise
        // list itself. Only direct children match: "a/b" is in "a", "a/b/c" is not.
        if (path == currentDirectory || path == root || parentOf(path) != wanted) continue;
        found.push_back(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> MemoryHost::allPaths() const
{
    // The order comes from the map, which keeps its keys sorted.
    std::vector<std::string> paths;
    for (const auto& entry : nodes_) {
        if (entry.first != currentDirectory && entry.first != root) paths.push_back(entry.first);
    }
    return paths;
}

void MemoryHost::inject(InjectedFailure failure)
{
    // The stored path must have the spelling that injected compares with. An empty one stays
    // empty, since normalising it would give "." and narrow the failure to the current directory.
    if (!failure.path.empty()) failure.path = normalised(failure.path);
    failures_.push_back({std::move(failure), 0});
}

void MemoryHost::diskFullAfter(std::uint64_t bytes)
{
    roomLeft_ = bytes;
}

void MemoryHost::limitWritesTo(std::size_t bytes)
{
    writeLimit_ = bytes;
}

int MemoryHost::totalCalls() const
{
    return std::accumulate(calls_.begin(), calls_.end(), 0);
}

void MemoryHost::resetCounts()
{
    // Only the counters start again; armed failures keep the number of calls they have seen, and
    // the room left on the disk is unchanged.
    calls_.fill(0);
    bytesRead_ = 0;
    bytesWritten_ = 0;
}

int MemoryHost::injected(HostCall call, const std::string& path)
{
    // Counted before a failure is chosen, so calls that fail count too.
    ++calls_[static_cast<std::size_t>(call)];
    // The hook gets the path as the caller spelled it. It runs before the armed failures are read,
    // so one it injects can hit this very call.
    if (beforeCall) beforeCall(call, path);
    std::optional<std::string> onPath;
    int error = 0;
    for (Armed& armed : failures_) {
        if (armed.failure.call != call) continue;
        if (!armed.failure.path.empty()) {
            // Normalised once at most, and only when a failure names a path.
            if (!onPath) onPath = normalised(path);
            if (armed.failure.path != *onPath) continue;
        }
        // Each matching failure counts the call even when an earlier one has already supplied the
        // error. With failures armed for occurrences 1 and 2, the first call raises both to 1 and
        // gives the first error; the second call gives the other.
        ++armed.seen;
        if (error == 0 && (armed.failure.occurrence == 0 || armed.seen == armed.failure.occurrence)) {
            error = armed.failure.error;
        }
    }
    return error;
}

const MemoryHost::OpenNode* MemoryHost::openNode(int file) const
{
    // The pointer goes into the map and stays valid while other files are opened or closed, until
    // this file's own entry is erased.
    const auto it = open_.find(file);
    return it == open_.end() ? nullptr : &it->second;
}

OpenResult MemoryHost::open(const std::string& path, OpenMode mode, std::uint32_t permissions)
{
    const PlatformErrors& codes = platformErrors();
    if (const int error = injected(HostCall::open, path); error != 0) return {-1, error};
    const std::string name = normalised(path);
    std::shared_ptr<Node> node = lookUp(name, false);
    const bool writing = mode != OpenMode::readExisting;
    bool created = false;
    if (node && node->kind == Node::Kind::symbolicLink) {
        // Writing never goes through a link, just as the POSIX host opens with O_NOFOLLOW and
        // reports a refused access.
        if (writing) return {-1, codes.accessDenied};
        node = lookUp(name, true);
        if (!node) return {-1, codes.notFound};
    }
    if (!node) {
        if (!writing) return {-1, codes.notFound};
        // Only a missing file opened for writing gets here. Its parent may be reached through a
        // link, but must exist and be a directory.
        const std::shared_ptr<Node> parent = lookUp(parentOf(name), true);
        if (!parent) return {-1, codes.notFound};
        if (parent->kind != Node::Kind::directory) return {-1, codes.notDirectory};
        node = std::make_shared<Node>();
        // The umask takes bits away: 0666 with umask 022 leaves 0644.
        node->permissions = permissions & ~umask_ & 0777;
        place(name, node);
        created = true;
    }
    // A directory may be opened for reading; readAt is what refuses it.
    if (writing && node->kind == Node::Kind::directory) return {-1, codes.isDirectory};
    // Numbers only go up, so a closed file's number is not handed out again and later calls with
    // it get badHandle.
    const int file = nextFile_++;
    // The entry shares the node, so the file can still be read and written after its name is
    // removed or replaced. Existing bytes are kept: no mode empties the file.
    open_[file] = {node, name, writing};
    return {file, 0, created};
}

TransferResult MemoryHost::readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const PlatformErrors& codes = platformErrors();
    const OpenNode* open = openNode(file);
    // An unknown number is still counted and shown to the hook, with an empty path, and an
    // injected error goes before badHandle.
    if (const int error = injected(HostCall::readAt, open ? open->path : std::string()); error != 0) return {0, error};
    if (open == nullptr) return {0, codes.badHandle};
    if (open->node->kind == Node::Kind::directory) return {0, codes.isDirectory};
    const std::vector<std::uint8_t>& bytes = open->node->bytes;
    // At or past the end is no error, just zero bytes. This also keeps the subtraction below from
    // wrapping: 10 bytes read from offset 8 leave 2.
    if (offset >= bytes.size()) return {0, 0};
    std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(offset));
    if (readLimit_) count = std::min(count, *readLimit_);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    bytesRead_ += count;
    return {count, 0};
}

TransferResult MemoryHost::writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    const PlatformErrors& codes = platformErrors();
    const OpenNode* open = openNode(file);
    if (const int error = injected(HostCall::writeAt, open ? open->path : std::string()); error != 0) return {0, error};
    if (open == nullptr || !open->writable) return {0, codes.badHandle};
    std::size_t count = bytes.size();
    // The limit applies before the room is charged, so only bytes that really move use up room.
    if (writeLimit_) count = std::min(count, *writeLimit_);
    if (roomLeft_) {
        // A write that fits in part succeeds in part: 10 bytes with room for 4 move 4, and the
        // next write gets diskFull. An empty write still succeeds. Overwritten bytes are charged
        // like new ones.
        if (*roomLeft_ == 0 && count > 0) return {0, codes.diskFull};
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *roomLeft_));
        *roomLeft_ -= count;
    }
    std::vector<std::uint8_t>& content = open->node->bytes;
    const std::size_t start = static_cast<std::size_t>(offset);
    if (start == content.size()) {
        content.insert(content.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));  // appended
    } else {
        // A gap before the offset is filled with zeros: 2 bytes written at 5 into a file of 3 make
        // it 7 long, with zeros at 3 and 4.
        if (content.size() < start + count) content.resize(start + count, 0);
        std::copy_n(bytes.begin(), count, content.begin() + static_cast<std::ptrdiff_t>(start));
    }
    bytesWritten_ += count;
    return {count, 0};
}

int MemoryHost::truncate(int file, std::uint64_t size)
{
    const PlatformErrors& codes = platformErrors();
    const OpenNode* open = openNode(file);
    if (const int error = injected(HostCall::truncate, open ? open->path : std::string()); error != 0) return error;
    if (open == nullptr || !open->writable) return codes.badHandle;
    // Growing adds zeros. The room left counts bytes written, so a change of size neither takes
    // nor returns any.
    open->node->bytes.resize(static_cast<std::size_t>(size), 0);
    return 0;
}

int MemoryHost::close(int file)
{
    const PlatformErrors& codes = platformErrors();
    const OpenNode* open = openNode(file);
    // An injected error is held back until the entry is erased: a failing close still releases the
    // file, and closing it again gives badHandle.
    const int error = injected(HostCall::close, open ? open->path : std::string());
    if (open == nullptr) return codes.badHandle;
    open_.erase(file);
    return error;
}

FileStatus MemoryHost::stat(int file)
{
    const PlatformErrors& codes = platformErrors();
    const OpenNode* open = openNode(file);
    if (const int error = injected(HostCall::stat, open ? open->path : std::string()); error != 0) {
        return {FileKind::other, 0, 0, error};
    }
    if (open == nullptr) return {FileKind::other, 0, 0, codes.badHandle};
    return statusOf(*open->node);
}

FileStatus MemoryHost::statusOf(const Node& node) const
{
    const FileKind kind = node.kind == Node::Kind::directory ? FileKind::directory
                          : node.kind == Node::Kind::file    ? FileKind::regular
                                                             : FileKind::other;
    // The link count is 0 for an open file whose last name was removed.
    FileStatus status{kind, static_cast<std::uint64_t>(node.links), node.bytes.size(), 0};
    // All nodes share one device, so the inode alone tells whether two names mean the same file.
    status.device = 1;
    status.inode = node.inode;
    status.ownedByUser = !node.ownedByAnother;
    status.permissions = node.permissions;
    return status;
}

FileStatus MemoryHost::statPath(const std::string& path)
{
    const PlatformErrors& codes = platformErrors();
    if (const int error = injected(HostCall::statPath, path); error != 0) return {FileKind::other, 0, 0, error};
    // Links are followed here, so a link whose target is missing gives notFound, while pathKind
    // reports it as other.
    const std::shared_ptr<Node> node = lookUp(path, true);
    if (!node) return {FileKind::other, 0, 0, codes.notFound};
    return statusOf(*node);
}

int MemoryHost::removeFile(const std::string& path)
{
    const PlatformErrors& codes = platformErrors();
    if (const int error = injected(HostCall::removeFile, path); error != 0) return error;
    const std::string name = normalised(path);
    // Looked up by name without following, so removing a link leaves its target alone.
    const auto it = nodes_.find(name);
    if (it == nodes_.end()) return codes.notFound;
    if (it->second->kind == Node::Kind::directory) return codes.isDirectory;
    // Lowered while the iterator is still valid; hard links and open files see the new count
    // through the shared node.
    --it->second->links;
    nodes_.erase(it);
    return 0;
}

PathKind MemoryHost::pathKind(const std::string& path)
{
    // A failing look at a name says nothing about it: the name seems missing.
    if (injected(HostCall::pathKind, path) != 0) return PathKind::missing;
    const std::shared_ptr<Node> node = lookUp(path, false);
    if (!node) return PathKind::missing;
    if (node->kind == Node::Kind::directory) return PathKind::directory;
    // A second look, through the link this time: a link to a directory counts as a directory, and
    // one that leads nowhere still exists as other.
    const std::shared_ptr<Node> target = lookUp(path, true);
    return target && target->kind == Node::Kind::directory ? PathKind::directory : PathKind::other;
}

Listing MemoryHost::listDirectory(const std::string& path)
{
    const PlatformErrors& codes = platformErrors();
    if (const int error = injected(HostCall::listDirectory, path); error != 0) return {{}, error};
    const std::shared_ptr<Node> node = lookUp(path, true);
    if (!node) return {{}, codes.notFound};
    if (node->kind != Node::Kind::directory) return {{}, codes.notDirectory};
    return {names(path), 0};
}

std::optional<std::string> MemoryHost::homeDirectory()
{
    // The result has no place for a code, so an injected failure looks the same as having no home
    // directory.
    if (injected(HostCall::homeDirectory, std::string()) != 0) return std::nullopt;
    return home_;
}

}  // namespace rur::host
