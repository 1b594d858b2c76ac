#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What DeleteFileBelow found where the file should be.
enum class FileBelow {
    Deleted,   // it was a regular file and is gone now
    Missing,   // nothing there, or a folder on the way is missing
    Link,      // the file or a folder on the way is a symbolic link
    NotAFile,  // a folder or another kind of entry
};

// What tells one version of a file from another without reading it.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// File operations with failures mapped to engine errors:
// a missing file -> engine::FileNotFoundError, a missing folder on the way ->
// engine::DirectoryNotFoundError, permissions or a read-only medium ->
// engine::AccessDeniedError, no space -> engine::IoError containing "Disk full.",
// a malformed path -> engine::ArgumentError, anything else -> engine::IoError.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // True for an existing entry that is not a directory.
    virtual bool Exists(const std::string& path) const = 0;
    virtual bool DirectoryExists(const std::string& path) const = 0;
    // Removes a file. A file that is already gone is not an error; a missing folder is.
    virtual void Delete(const std::string& path) = 0;
    // Removes the regular file at `relative` below `folder` (which may itself be reached
    // through links), following no symbolic link below it: anything but a regular file is
    // reported and left alone. A failed removal throws as Delete does (a read-only folder:
    // engine::AccessDeniedError); `relative` must be a plain relative path
    // (engine::ArgumentError otherwise).
    virtual FileBelow DeleteFileBelow(const std::string& folder, const std::string& relative) = 0;
    // Moves `from` onto `to`, which must not exist; an existing `to` is never replaced
    // (engine::IoError instead).
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Moves `from` onto `to` in one step, replacing an existing `to`: at every moment `to`
    // is either the old file or the new one.
    virtual void Replace(const std::string& from, const std::string& to) = 0;
    // The directory part of `path` ("" when it has none).
    virtual std::string DirectoryOf(const std::string& path) const = 0;
    // `dir` + "/" + `name`; an absolute `name` is returned unchanged.
    virtual std::string Join(const std::string& dir, const std::string& name) const = 0;
    // A fresh random file name without a folder, of the form IsRandomFileName accepts.
    virtual std::string RandomFileName() = 0;
    // Creates `path` and its missing parents; an existing directory is no error.
    virtual void CreateDirectories(const std::string& path) = 0;
    // Flushes a file's data (or a directory's entries) to the medium.
    virtual void FsyncFile(const std::string& path) = 0;
    virtual void FsyncDirectory(const std::string& path) = 0;
    // Size and last change of the regular file at `path`; none for anything else.
    virtual std::optional<FileStamp> Stamp(const std::string& path) const = 0;
    // Hands the regular file's bytes to `sink` in pieces, in order. engine::FileReadError when
    // it is missing, not a regular file (never blocking on a FIFO) or larger than `maxBytes`.
    virtual void ReadPieces(const std::string& path, std::uint64_t maxBytes,
                            const std::function<void(std::string_view)>& sink) const = 0;
    // Creates or truncates the file at `path` with `content`; its folder must exist. Not synced.
    virtual void WriteFile(const std::string& path, const std::string& content) = 0;
};

// A non-empty path of names joined by single slashes: no leading slash, no ".", "..", empty
// name or null character. What DeleteFileBelow accepts.
inline bool IsPlainRelativePath(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == ".." ||
            name.find('\0') != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Eight characters, '.', three characters, each a lowercase letter or a digit: the form of
// every RandomFileName, by which start-up recognises the temporary files this app made.
inline bool IsRandomFileName(std::string_view name) {
    if (name.size() != 12 || name[8] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i != 8 && !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace platform
