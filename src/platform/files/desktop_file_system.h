/*
 * Declares the file system built on POSIX calls; it adds no fields of its own, so a temporary
 * object serves for a single call.
 */
#pragma once

#include "platform/files/file_system.h"

namespace platform {

class DesktopFileSystem : public FileSystem {
  public:
    bool Exists(const std::string& path) const override;
    bool DirectoryExists(const std::string& path) const override;
    void Delete(const std::string& path) override;
    // Answers with what was found for the expected cases, while Delete reports failure by
    // throwing.
    FileBelow DeleteFileBelow(const std::string& folder, const std::string& relative) override;
    // Fails when `to` exists; Replace is the one that overwrites.
    void Rename(const std::string& from, const std::string& to) override;
    void Replace(const std::string& from, const std::string& to) override;
    std::string DirectoryOf(const std::string& path) const override;
    std::string Join(const std::string& dir, const std::string& name) const override;
    std::string RandomFileName() override;
    void CreateDirectories(const std::string& path) override;
    void FsyncFile(const std::string& path) override;
    void FsyncDirectory(const std::string& path) override;
    // Empty for whatever is not a readable regular file's path, folders included.
    std::optional<FileStamp> Stamp(const std::string& path) const override;
    void ReadPieces(const std::string& path, std::uint64_t maxBytes,
                    const std::function<void(std::string_view)>& sink) const override;
    void WriteFile(const std::string& path, const std::string& content) override;
};

}  // namespace platform
