#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, with a name no other object, test or run
// on the machine has; removed with everything in it (write-protected parts too) when the
// object goes.
class TempDir {
  public:
    // The folder's name starts "addon-<label>-", to tell whose a leftover would be.
    explicit TempDir(const std::string& label = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return root_.string(); }
    const std::filesystem::path& Root() const { return root_; }
    // The path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return (root_ / name).string(); }
    std::string File(const std::string& name) const { return *this / name; }
    // Writes `text` to `name` inside the folder, making the folders on the way.
    void Write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path root_;
};

}  // namespace testing_support
