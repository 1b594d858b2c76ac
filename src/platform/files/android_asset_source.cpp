// The phone's asset source; the desktop builds none of it.
#ifdef __ANDROID__

#include "platform/files/android_asset_source.h"

#include <sys/cdefs.h>
// Bionic's <sys/cdefs.h> names the 64-bit variants; the desktop's compile check reads glibc's.
#ifndef __RENAME_IF_FILE_OFFSET64
#define __RENAME_IF_FILE_OFFSET64(name)
#endif
#include <android/asset_manager.h>

#include <algorithm>
#include <memory>

#include "engine/file_read.h"

namespace platform {

namespace {

using Reason = engine::FileReadError::Reason;

struct AssetCloser {
    void operator()(AAsset* a) const { AAsset_close(a); }
};
using AssetPtr = std::unique_ptr<AAsset, AssetCloser>;

struct DirCloser {
    void operator()(AAssetDir* d) const { AAssetDir_close(d); }
};
using DirPtr = std::unique_ptr<AAssetDir, DirCloser>;

// Accepts a relative entry of which no part is "..". Parts are compared whole: "a/../b" is refused
// at its second part, while "a..b" passes. The empty entry is refused too, so a caller that lets
// it name the root must test for it first.
bool StaysInside(const std::string& entry) {
    if (entry.empty() || entry.front() == '/') return false;
    std::size_t start = 0;
    // With "<=" a trailing slash gives one last empty part: for "a/" start becomes 2, the size,
    // which compare still accepts, and then 3, which ends the loop.
    while (start <= entry.size()) {
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        if (entry.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

class AndroidAssetReader : public engine::AssetReader {
  public:
    AndroidAssetReader(AssetPtr asset, std::string path)
        : asset_(std::move(asset)), path_(std::move(path)) {}
    std::uint64_t Size() const override {
        return static_cast<std::uint64_t>(AAsset_getLength64(asset_.get()));
    }
    // May give fewer bytes than asked for, and 0 at the end, so a caller that needs them all has
    // to loop, as AndroidAssetSource::Read does.
    std::size_t Read(void* into, std::size_t n) override {
        const int got = AAsset_read(asset_.get(), into, n);
        if (got < 0) throw engine::FileReadError(Reason::Unreadable, path_, "cannot be read");
        return static_cast<std::size_t>(got);
    }
    bool Seek(std::uint64_t offset) override {
        // The end itself is a valid position. Refusing larger offsets first also keeps the cast to
        // the signed off64_t in range.
        if (offset > Size()) return false;
        return AAsset_seek64(asset_.get(), static_cast<off64_t>(offset), SEEK_SET) >= 0;
    }
    std::uint64_t Tell() const override {
        // Worked out from what is left: a 100-byte asset with 30 bytes remaining is at 70.
        return Size() - static_cast<std::uint64_t>(AAsset_getRemainingLength64(asset_.get()));
    }

  private:
    AssetPtr asset_;
    std::string path_;
};

}  // namespace

AndroidAssetSource::AndroidAssetSource(AAssetManager* manager, std::string root)
    : manager_(manager), root_(std::move(root)) {}

std::string AndroidAssetSource::PathOf(const std::string& entry) const {
    // The root only serves error messages and AssetRange::file; the asset manager is given the
    // bare entry.
    return entry.empty() ? root_ : root_ + "/" + entry;
}

bool AndroidAssetSource::IsFile(const std::string& entry) const {
    if (!StaysInside(entry)) return false;
    // Opening is the test; the temporary closes the asset again at the end of the statement.
    return AssetPtr(AAssetManager_open(manager_, entry.c_str(), AASSET_MODE_UNKNOWN)) != nullptr;
}

bool AndroidAssetSource::IsFolder(const std::string& entry) const {
    if (entry.empty()) return true;
    if (!StaysInside(entry)) return false;
    DirPtr dir(AAssetManager_openDir(manager_, entry.c_str()));
    // One name is enough. A folder that holds nothing but sub-folders gives none and so counts as
    // no folder.
    return dir && AAssetDir_getNextFileName(dir.get()) != nullptr;
}

std::string AndroidAssetSource::Read(const std::string& entry, std::size_t maxBytes) const {
    auto reader = Open(entry);
    // Checked before the string is allocated, so maxBytes bounds the memory as well.
    if (reader->Size() > maxBytes) {
        throw engine::FileReadError(Reason::TooLarge, PathOf(entry),
                                    engine::TooLargeProblem(maxBytes));
    }
    std::string out(static_cast<std::size_t>(reader->Size()), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t n = reader->Read(out.data() + done, out.size() - done);
        // The asset ended before its stated size; the resize below then cuts off the unfilled zero
        // bytes.
        if (n == 0) break;
        done += n;
    }
    out.resize(done);
    return out;
}

std::unique_ptr<engine::AssetReader> AndroidAssetSource::Open(const std::string& entry) const {
    // A refused entry never reaches the asset manager and is reported as Missing, just like an
    // absent one.
    AssetPtr asset(StaysInside(entry)
                       ? AAssetManager_open(manager_, entry.c_str(), AASSET_MODE_RANDOM)
                       : nullptr);
    if (!asset) throw engine::FileReadError(Reason::Missing, PathOf(entry), "no file");
    return std::make_unique<AndroidAssetReader>(std::move(asset), PathOf(entry));
}

std::vector<std::string> AndroidAssetSource::List(const std::string& folder) const {
    std::vector<std::string> out;
    if (!folder.empty() && !StaysInside(folder)) return out;
    DirPtr dir(AAssetManager_openDir(manager_, folder.c_str()));
    if (!dir) return out;
    while (const char* name = AAssetDir_getNextFileName(dir.get())) out.emplace_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> AndroidAssetSource::Children(const std::string& folder) const {
    return List(folder);
}

// Finds where the entry's bytes lie inside the package, for reading them without the asset
// manager. The asset is closed on return but the descriptor is not: it leaves in range.descriptor,
// and offset and length are only meaningful together with it.
engine::AssetRange AndroidAssetSource::StoredRange(const std::string& entry) const {
    AssetPtr asset(StaysInside(entry)
                       ? AAssetManager_open(manager_, entry.c_str(), AASSET_MODE_UNKNOWN)
                       : nullptr);
    if (!asset) throw engine::FileReadError(Reason::Missing, PathOf(entry), "no file");
    off64_t start = 0;
    off64_t length = 0;
    // Only an entry stored uncompressed has a descriptor of the package to read it from.
    const int fd = AAsset_openFileDescriptor64(asset.get(), &start, &length);
    if (fd < 0) {
        throw engine::AssetNotStoredError(
            engine::Shortened(PathOf(entry)) +
            ": is compressed in the package; it must be stored to be copied");
    }
    engine::AssetRange range;
    range.file = PathOf(entry);
    range.offset = static_cast<std::uint64_t>(start);
    range.length = static_cast<std::uint64_t>(length);
    range.descriptor = fd;
    return range;
}

}  // namespace platform

#endif  // __ANDROID__
