#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/errors.h"

namespace engine {

// A byte stream over one asset entry, for the decoders that read as they go (fonts,
// pictures, sounds). Not shared between threads.
class AssetReader {
  public:
    virtual ~AssetReader() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to `n` bytes from the current position; 0 at the end. IoError when they cannot be read.
    virtual std::size_t Read(void* into, std::size_t n) = 0;
    // False, and the position unchanged, beyond the end.
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Tell() const = 0;
};

// Where an entry's bytes lie unchanged inside a plain file, so a copy needs no decoding.
struct AssetRange {
    std::string file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // When not -1, a descriptor of the file opened for the caller, who closes it (a source
    // that has no path for the file hands it over this way).
    int descriptor = -1;
};

// The entry exists but its bytes are compressed where a plain range of them is needed.
class AssetNotStoredError : public IoError {
  public:
    using IoError::IoError;
    const char* TypeName() const noexcept override { return "AssetNotStoredError"; }
};

// Where the packaged asset files come from. Entries are named by relative paths with "/"
// ("images/icon.png"); a name that leaves the root is never served. Errors are
// FileReadError naming Root() + "/" + entry, as for a file of a folder. Every call may come
// from any thread.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The path the entries lie under: "<Root()>/<entry>" is how the rest of the app names one.
    virtual const std::string& Root() const = 0;
    virtual bool IsFile(const std::string& entry) const = 0;
    // "" is the root itself.
    virtual bool IsFolder(const std::string& entry) const = 0;
    // The whole entry, at most `maxBytes` of it.
    virtual std::string Read(const std::string& entry, std::size_t maxBytes) const = 0;
    virtual std::unique_ptr<AssetReader> Open(const std::string& entry) const = 0;
    // The files under `folder` ("" for all) and its sub-folders, relative to it, sorted;
    // empty when there is no such folder.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // The names directly inside `folder`, files and folders alike, sorted.
    virtual std::vector<std::string> Children(const std::string& folder) const = 0;
    // The entry's bytes as a plain range; AssetNotStoredError when they are compressed.
    virtual AssetRange StoredRange(const std::string& entry) const = 0;
};

}  // namespace engine
