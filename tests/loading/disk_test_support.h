/*
 * Puts known bytes on the real disk, reads results back and supplies small file systems that can
 * be full or read-only. Tests write a seeded source, run an install, then compare the target with
 * the same string and look for leftover temporary files. A mount covers its directory until the
 * object dies, so it must be destroyed before the directory beneath it is removed.
 */
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace app::testing {

using TempDir = testing_support::TempDir;

// The same seed gives the same bytes. Each draw fills eight, and the last copy is cut to what is
// left: for size 17 the third draw supplies one byte.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        const auto v = rng();
        std::memcpy(bytes.data() + i, &v, std::min<std::size_t>(8, size - i));
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opening at the end makes tellg() the file's size. A missing file gives "", just as an empty one
// does.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Every regular file under `dir` whose name ends in ".temp".
inline std::vector<std::string> TempFilesUnder(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error-code overloads a missing directory or a failed step ends the walk, and the
    // names found so far are returned.
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().filename().string().ends_with(".temp")) {
            out.push_back(it->path().string());
        }
    }
    return out;
}

// A tmpfs mounted on a directory for the life of the object (needs CAP_SYS_ADMIN).
class TmpfsMount {
  public:
    TmpfsMount(const std::string& dir, const std::string& options) : _dir(dir) {
        _mounted =
            ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!_mounted) _error = std::strerror(errno);
    }
    ~TmpfsMount() {
        // A detached unmount succeeds even while a file on the mount is still open.
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return _mounted; }
    const std::string& Error() const { return _error; }
    bool RemountReadOnly() {
        // A remount sets the flags anew, so nosuid and nodev are repeated to keep them.
        return ::mount("tmpfs", _dir.c_str(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

  private:
    std::string _dir;
    bool _mounted = false;
    std::string _error;
};

}  // namespace app::testing
