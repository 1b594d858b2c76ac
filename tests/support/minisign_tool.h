#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Debian's minisign, with a fresh key pair (no password) made in `dir`, which the caller
// removes; nothing of it outlives the test.
class MinisignTool {
  public:
    static bool Installed();
    // Makes the key pair; Ready() tells whether that worked.
    explicit MinisignTool(const std::filesystem::path& dir);
    bool Ready() const { return ready_; }
    std::filesystem::path PublicKeyFile() const { return dir_ / "key.pub"; }
    // The public key file's text.
    std::string PublicKeyText() const;
    // Signs `file` into "<file>.minisig", prehashed unless `legacy`, with `trustedComment`.
    bool Sign(const std::filesystem::path& file, bool legacy = false,
              const std::string& trustedComment = "test site file") const;

  private:
    std::filesystem::path dir_;
    bool ready_ = false;
};

}  // namespace testing_support
