#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/content_opener.h"

namespace platform {

// Runs the freedesktop opener (`xdg-open PATH`, or the command given) as its own process,
// with the path as one separate argument and no shell in between, and reads the outcome
// from its exit status:
//   0 -> Opened; 2 (no such file) -> FileMissing; 3 (no method to open it: no application
//   is set for the type) or no opener program at all -> NoHandler; 4 (the opening itself
//   failed) and anything else -> Failed.
// A handler that is still running after `graceSeconds` has taken the file: Opened. Only
// absolute paths are handed on, so a path can never read as an option of the opener.
class DesktopContentOpener : public ContentOpener {
  public:
    using Clipboard = std::function<bool(const std::string& text)>;

    DesktopContentOpener();
    DesktopContentOpener(std::vector<std::string> command, Clipboard clipboard,
                         double graceSeconds = 2.0);
    ~DesktopContentOpener() override;

    std::unique_ptr<ContentOpening> Open(const std::string& path) override;
    std::unique_ptr<ContentOpening> ShowInFolder(const std::string& path) override;
    bool CopyText(const std::string& text) override;

    const std::vector<std::string>& Command() const { return command_; }

  private:
    std::unique_ptr<ContentOpening> Run(const std::string& target);

    std::vector<std::string> command_;
    Clipboard clipboard_;
    double graceSeconds_;
};

}  // namespace platform
