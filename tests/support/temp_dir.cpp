/*
 * Creates a folder on construction, fills it through Write and deletes it in the destructor;
 * creating and writing throw on failure, while removal works through error codes, as an exception
 * leaving a destructor would end the process.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& label) {
    std::string pattern = (fs::temp_directory_path() / ("addon-" + label + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("could not make a folder like " + pattern);
    }
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (fs::remove_all(root_, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    // A test took write permission away from something inside: give it back, then remove.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    std::error_code walk;
    for (fs::recursive_directory_iterator it(root_, walk), end; !walk && it != end;
         it.increment(walk)) {
        // Permission has to come back before increment opens this folder, or the walk could not
        // descend into it.
        std::error_code one;
        if (it->is_directory(one)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, one);
        }
    }
    fs::remove_all(root_, ec);
}

void TempDir::Write(const std::string& name, const std::string& text) const {
    const fs::path full = root_ / name;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("could not write " + full.string());
}

}  // namespace testing_support
