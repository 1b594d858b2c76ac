/*
 * Routes file requests by path to a mounted source or to the machine's own files. Each public
 * query calls Resolve, which asks MountedSourceFor for a source and an entry name, then forwards
 * the request to whichever source was found. The mount list is shared by the whole process:
 * AssetMount changes it under an exclusive lock, and lookups read it under a shared one.
 */
#include "engine/asset_files.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "engine/file_read.h"
#include "engine/folder_asset_source.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Mounts {
    std::shared_mutex mutex;
    std::vector<std::shared_ptr<const AssetSource>> sources;  // newest last
};

// A function-local static is built on first use, so a mount made during static initialisation of
// another file finds the list ready.
Mounts& AllMounts() {
    static Mounts mounts;
    return mounts;
}

// Plain files of this machine, by their paths as given.
const FolderAssetSource& Machine() {
    static const FolderAssetSource machine{""};
    return machine;
}

// Whether `path` lies under `root`; `entry` is then its name there ("" for the root).
bool EntryUnder(const std::string& root, const std::string& path, std::string& entry) {
    // A bare prefix match is not enough: with root "pack", the path "pack2/a.png" passes this test
    // and is turned away by the '/' test below. `entry` is written only when the result is true.
    if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
        entry.clear();
        return true;
    }
    if (path[root.size()] != '/') return false;
    // Normalising by text alone, without touching the disk, turns "pack/images/../a.png" into the
    // entry "a.png".
    const std::string rest =
        fs::path(path.substr(root.size() + 1)).lexically_normal().generic_string();
    if (rest == "." || rest.empty()) {
        entry.clear();
        return true;
    }
    // After normalising, any climb out of the root stands at the front: "pack/../a.png" leaves
    // "../a.png" and is refused. A doubled slash, as in "pack//a.png", leaves "/a.png" and is
    // refused too.
    if (rest == ".." || rest.rfind("../", 0) == 0 || rest.front() == '/') return false;
    // "pack/images/" and "pack/images" name the same entry, "images".
    entry = rest.back() == '/' ? rest.substr(0, rest.size() - 1) : rest;
    return true;
}

// The source and entry for a path: a mounted source's, else the machine's files.
struct Resolved {
    // Shared ownership keeps the source alive for the length of a call, even if its AssetMount
    // ends on another thread meanwhile.
    std::shared_ptr<const AssetSource> mounted;
    std::string entry;
    const AssetSource& Source() const { return mounted ? *mounted : Machine(); }
};

Resolved Resolve(const std::string& path) {
    Resolved r;
    r.mounted = MountedSourceFor(path, r.entry);
    // Machine files are named by the whole path, so nothing is stripped or normalised here.
    if (!r.mounted) r.entry = path;
    return r;
}

}  // namespace

AssetMount::AssetMount(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {
    auto& mounts = AllMounts();
    std::unique_lock lock(mounts.mutex);
    mounts.sources.push_back(source_);
}

AssetMount::~AssetMount() {
    auto& mounts = AllMounts();
    std::unique_lock lock(mounts.mutex);
    auto& s = mounts.sources;
    // The constructor added this pointer and a mount cannot be copied, so find has a match to
    // erase. Mounts may therefore end in any order.
    s.erase(std::find(s.begin(), s.end(), source_));
}

std::shared_ptr<const AssetSource> MountedSourceFor(const std::string& path, std::string& entry) {
    auto& mounts = AllMounts();
    std::shared_lock lock(mounts.mutex);
    // Walks from the newest mount back, which is what lets a later mount of a root hide an earlier
    // one. The lock covers just this search; reading happens after it is released.
    for (auto it = mounts.sources.rbegin(); it != mounts.sources.rend(); ++it) {
        if (EntryUnder((*it)->Root(), path, entry)) return *it;
    }
    return nullptr;
}

bool IsAssetFile(const std::string& path) {
    const Resolved r = Resolve(path);
    return r.Source().IsFile(r.entry);
}

bool IsAssetFolder(const std::string& path) {
    const Resolved r = Resolve(path);
    return r.Source().IsFolder(r.entry);
}

std::string ReadAssetFile(const std::string& path, std::size_t maxBytes) {
    const Resolved r = Resolve(path);
    return r.Source().Read(r.entry, maxBytes);
}

std::unique_ptr<AssetReader> OpenAssetFile(const std::string& path) {
    const Resolved r = Resolve(path);
    return r.Source().Open(r.entry);
}

std::vector<std::string> ListAssetFiles(const std::string& folder) {
    const Resolved r = Resolve(folder);
    return r.Source().List(r.entry);
}

std::vector<std::string> AssetFolderChildren(const std::string& folder) {
    const Resolved r = Resolve(folder);
    return r.Source().Children(r.entry);
}

AssetRange StoredAssetRange(const std::string& path) {
    const Resolved r = Resolve(path);
    return r.Source().StoredRange(r.entry);
}

}  // namespace engine
