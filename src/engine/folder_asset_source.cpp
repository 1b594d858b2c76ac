/*
 * Serves asset entries from a folder by joining each entry name to the root and asking the file
 * system. The yes-or-no queries answer false on an error, while reading an entry or asking for its
 * stored range throws FileReadError. Whole reads go to ReadRegularFile; Open and StoredRange check
 * the path with RegularFileStat and take the size from it.
 */
#include "engine/folder_asset_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/file_read.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Reason = FileReadError::Reason;

// Buffered like the decoders' own file readers, which read a few bytes at a time.
class FileReader : public AssetReader {
  public:
    // Takes ownership of an open, non-null file; the size is the one measured at opening and does
    // not follow later changes.
    FileReader(std::FILE* file, std::uint64_t size, std::string path)
        : file_(file), size_(size), path_(std::move(path)) {}
    ~FileReader() override { std::fclose(file_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::uint64_t Size() const override { return size_; }
    std::size_t Read(void* into, std::size_t n) override {
        const std::size_t got = std::fread(into, 1, n, file_);
        // A short count is normal at the end of the file, so only the stream's error flag turns it
        // into an exception.
        if (got < n && std::ferror(file_)) {
            throw FileReadError(Reason::Unreadable, path_, "cannot be read");
        }
        position_ += got;
        return got;
    }
    bool Seek(std::uint64_t offset) override {
        // Seeking to exactly size_ is allowed and puts the reader at the end. A refused or failed
        // seek leaves position_ as it was.
        if (offset > size_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
            return false;
        }
        position_ = offset;
        return true;
    }
    std::uint64_t Tell() const override { return position_; }

  private:
    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::string path_;
};

// FileReadError for a path that is missing or not a regular file; the stat otherwise.
struct stat RegularFileStat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw FileReadError(Reason::Missing, path, "no file");
        throw FileReadError(Reason::Unreadable, path,
                            std::string("cannot be read: ") + std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        // The same words as a whole read gives.
        (void)ReadRegularFile(path, 0);
        // Reached only if the path became an empty regular file after the stat; otherwise the call
        // above has thrown.
        throw FileReadError(Reason::NotRegular, path, "is not a regular file");
    }
    return st;
}

}  // namespace

FolderAssetSource::FolderAssetSource(std::string root) : root_(std::move(root)) {}

// Root "assets" and entry "ui/a.png" give "assets/ui/a.png". An absolute entry replaces the root,
// as the path operator defines.
std::string FolderAssetSource::PathOf(const std::string& entry) const {
    if (root_.empty()) return entry;
    return (fs::path(root_) / entry).string();
}

bool FolderAssetSource::IsFile(const std::string& entry) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(entry), ec);
}

bool FolderAssetSource::IsFolder(const std::string& entry) const {
    std::error_code ec;
    // An empty entry means the root itself, here and in the two listings.
    return fs::is_directory(entry.empty() ? root_ : PathOf(entry), ec);
}

std::string FolderAssetSource::Read(const std::string& entry, std::size_t maxBytes) const {
    return ReadRegularFile(PathOf(entry), maxBytes);
}

std::unique_ptr<AssetReader> FolderAssetSource::Open(const std::string& entry) const {
    const std::string path = PathOf(entry);
    // Checked before fopen, which would wait for a writer if the path were a FIFO.
    const struct stat st = RegularFileStat(path);
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) {
        throw FileReadError(Reason::Unreadable, path,
                            std::string("cannot be read: ") + std::strerror(errno));
    }
    return std::make_unique<FileReader>(file, static_cast<std::uint64_t>(st.st_size), path);
}

// Walks all levels and returns files only, named relative to the folder with forward slashes:
// listing "ui" yields "icons/a.png" for "ui/icons/a.png". An error during the walk ends it and
// keeps what was found so far.
std::vector<std::string> FolderAssetSource::List(const std::string& folder) const {
    std::vector<std::string> out;
    const fs::path dir = folder.empty() ? fs::path(root_) : fs::path(PathOf(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Separate from ec, which the loop tests, so an entry whose type cannot be read is skipped
        // without ending the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            out.push_back(it->path().lexically_relative(dir).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// One level only, with files and folders alike as bare names. A folder that cannot be opened gives
// an empty list.
std::vector<std::string> FolderAssetSource::Children(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& child :
         fs::directory_iterator(folder.empty() ? fs::path(root_) : fs::path(PathOf(folder)), ec)) {
        out.push_back(child.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

AssetRange FolderAssetSource::StoredRange(const std::string& entry) const {
    const std::string path = PathOf(entry);
    const struct stat st = RegularFileStat(path);
    // The entry is a file of its own, so its bytes start at offset 0 and run for the whole size.
    return AssetRange{path, 0, static_cast<std::uint64_t>(st.st_size)};
}

}  // namespace engine
