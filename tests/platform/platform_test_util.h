#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace platform_test {

using TempDir = testing_support::TempDir;

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A tmpfs mounted on `dir` for the life of the object; mounting needs root.
class ScopedTmpfs {
  public:
    ScopedTmpfs(const std::string& dir, const std::string& options) : dir_(dir) {
        std::filesystem::create_directories(dir);
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScopedTmpfs() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    // Makes the mount read-only (the way to deny root).
    bool RemountReadOnly() {
        return mounted_ &&
               ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::string dir_;
    bool mounted_ = false;
};

// Fills a mounted tmpfs until it has neither blocks nor inodes left.
inline void FillUp(const std::string& dir) {
    for (int i = 0; i < 100000; ++i) {
        std::ofstream out(dir + "/fill-" + std::to_string(i), std::ios::binary);
        if (!out) break;
        std::string chunk(4096, 'x');
        for (int k = 0; k < 64 && out; ++k) out << chunk;
    }
}

}  // namespace platform_test

namespace platform_test {

// A folder nobody may write into, holding one file "existing": a read-only tmpfs when root
// (root passes permission bits), otherwise a folder without write permission.
class ReadOnlyDir {
  public:
    explicit ReadOnlyDir(const std::string& dir) : dir_(dir), mount_(MaybeMount(dir)) {
        if (mount_) {
            if (mount_->Mounted()) WriteFile(dir + "/existing", "kept");
            ready_ = mount_->Mounted() && mount_->RemountReadOnly();
        } else {
            std::filesystem::create_directories(dir);
            WriteFile(dir + "/existing", "kept");
            ready_ = ::chmod(dir.c_str(), 0555) == 0 && ::access(dir.c_str(), W_OK) != 0;
        }
    }
    ~ReadOnlyDir() {
        if (!mount_) ::chmod(dir_.c_str(), 0755);
    }
    bool Ready() const { return ready_; }

  private:
    static std::unique_ptr<ScopedTmpfs> MaybeMount(const std::string& dir) {
        if (::geteuid() != 0) return nullptr;
        return std::make_unique<ScopedTmpfs>(dir, "size=64k");
    }
    std::string dir_;
    std::unique_ptr<ScopedTmpfs> mount_;
    bool ready_ = false;
};

}  // namespace platform_test

namespace platform_test {

// tests/platform/data in the source tree (a compiler cache may leave __FILE__ relative).
inline std::string DataDir() {
    return std::string(ADDON_SOURCE_DIR) + "/tests/platform/data";
}

}  // namespace platform_test
