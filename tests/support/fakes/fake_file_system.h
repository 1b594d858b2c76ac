#pragma once

#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace fakes {

// An in-memory file system that behaves like the desktop one (same errors for the same
// situations), records every call and can be told to fail.
class FakeFileSystem : public platform::FileSystem {
  public:
    enum class Op { Exists, Delete, Rename, CreateDirectories, FsyncFile, FsyncDirectory };

    FakeFileSystem();

    bool Exists(const std::string& path) const override;
    bool DirectoryExists(const std::string& path) const override;
    void Delete(const std::string& path) override;
    // Fails like Delete (Op::Delete on the joined path); it holds no links.
    platform::FileBelow DeleteFileBelow(const std::string& folder,
                                        const std::string& relative) override;
    void Rename(const std::string& from, const std::string& to) override;
    // Fails like Rename (Op::Rename) but replaces an existing file.
    void Replace(const std::string& from, const std::string& to) override;
    std::string DirectoryOf(const std::string& path) const override;
    std::string Join(const std::string& dir, const std::string& name) const override;
    std::string RandomFileName() override;
    void CreateDirectories(const std::string& path) override;
    void FsyncFile(const std::string& path) override;
    void FsyncDirectory(const std::string& path) override;
    // A file's time is a counter that moves on every write; a rename keeps it.
    std::optional<platform::FileStamp> Stamp(const std::string& path) const override;
    void ReadPieces(const std::string& path, std::uint64_t maxBytes,
                    const std::function<void(std::string_view)>& sink) const override;

    // Set-up and inspection.
    // Creates or replaces a file, making its folders.
    void AddFile(const std::string& path, const std::string& content = "");
    void AddDirectory(const std::string& path);
    // Writes like a program would: the folder must exist (DirectoryNotFoundError).
    void WriteFile(const std::string& path, const std::string& content) override;
    std::optional<std::string> Content(const std::string& path) const;
    // Every file, sorted; or the files directly inside `dir`.
    std::vector<std::string> Files() const;
    std::vector<std::string> FilesIn(const std::string& dir) const;

    // The next call of `op` (on `path`, or on any path when empty) throws `error`
    // instead of doing anything. Several failures queue up in order.
    void FailNext(Op op, std::exception_ptr error, const std::string& path = "");
    template <class E>
    void FailNext(Op op, E error, const std::string& path = "") {
        FailNext(op, std::make_exception_ptr(std::move(error)), path);
    }

    // Calls as "Op path" lines ("Rename a -> b"); Exists calls are included.
    std::vector<std::string> Calls() const;
    void ClearCalls();
    // Names RandomFileName hands out, in order; afterwards "random<n>.tmp".
    void SetRandomNames(std::vector<std::string> names);

  private:
    struct Failure {
        Op op;
        std::string path;
        std::exception_ptr error;
    };
    static std::string Normal(const std::string& path);
    void Record(const std::string& line) const;
    void MaybeFail(Op op, const std::string& path) const;
    bool IsDir(const std::string& normal) const;
    bool IsFile(const std::string& normal) const;

    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, std::int64_t> modified_;
    std::int64_t clock_ = 0;
    std::set<std::string> dirs_;
    mutable std::vector<Failure> failures_;
    mutable std::vector<std::string> calls_;
    std::vector<std::string> randomNames_;
    int randomCounter_ = 0;
};

}  // namespace fakes
