#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decodes images (PNG, JPEG), sounds (WAV, OGG) and fonts (TTF, OTF) the way the app will,
// after a walk of the file's own structure: the decoders pass many truncated files (a JPEG
// or OGG cut short decodes to its first part), so an incomplete or damaged file is refused
// here rather than showing or sounding wrong later. Sounds decode on the dummy audio driver
// unless the app's audio is already open. Main thread only.
class MediaCheck {
  public:
    MediaCheck();
    ~MediaCheck();
    MediaCheck(const MediaCheck&) = delete;
    MediaCheck& operator=(const MediaCheck&) = delete;

    // True for the file names this check knows how to decode (by extension).
    static bool IsMedia(const std::string& path);
    // Empty when `fullPath` decodes; else why not ("truncated: ...", the decoder's reason).
    std::string Check(const std::string& fullPath);
    // The check of one PNG or JPEG (by extension; anything else is refused); any thread may
    // call it, no instance needed.
    static std::string CheckImage(const std::string& fullPath);
    // Check of each path, in order; pictures decode on a few threads at once.
    std::vector<std::string> CheckAll(const std::vector<std::string>& fullPaths);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
