#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/asset_source.h"

namespace engine {

// The most an entry compressed in a package may inflate to when it is streamed (fonts,
// pictures, sounds are inflated whole into memory first).
inline constexpr std::size_t kMaxInflatedEntryBytes = 64u << 20;

// The asset entries of an application package: a zip archive whose entries under `folder`
// ("assets/images/icon.png") are this source's files ("images/icon.png"). Its root is
// "<package>/<folder>", a path no plain file can have, so the app's paths stay paths.
// Entries are stored or deflated. The archive is untrusted: every offset and size is checked
// against the file, an entry name that would leave the archive's folder (absolute, "..", a
// backslash) or appears twice refuses the whole package, and an entry inflates to no more
// than it says. FileReadError naming the package when it cannot be read as one.
class PackageAssetSource : public AssetSource {
  public:
    explicit PackageAssetSource(std::string packageFile, std::string folder = "assets");
    ~PackageAssetSource() override;

    const std::string& Root() const override { return root_; }
    bool IsFile(const std::string& entry) const override;
    bool IsFolder(const std::string& entry) const override;
    std::string Read(const std::string& entry, std::size_t maxBytes) const override;
    std::unique_ptr<AssetReader> Open(const std::string& entry) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::vector<std::string> Children(const std::string& folder) const override;
    AssetRange StoredRange(const std::string& entry) const override;

    struct Entry {
        std::uint16_t method = 0;  // 0 stored, 8 deflated
        bool encrypted = false;
        std::uint32_t crc = 0;
        std::uint64_t packedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t dataOffset = 0;
        std::string broken;  // why the entry's bytes cannot be found, when they cannot
    };
    struct File;

  private:
    // The entry, or FileReadError as a folder's missing file or a folder in its place.
    const Entry& Find(const std::string& entry) const;
    // FileReadError when the entry's bytes cannot be read as they are.
    void RequireReadable(const std::string& entry, const Entry& e) const;
    std::string Inflate(const std::string& entry, const Entry& e) const;
    std::string ReadStored(const std::string& entry, const Entry& e) const;
    std::string PathOf(const std::string& entry) const;

    std::string packageFile_;
    std::string root_;
    std::shared_ptr<const File> file_;
    std::map<std::string, Entry> entries_;  // by name below the folder
};

}  // namespace engine
