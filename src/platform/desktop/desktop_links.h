#pragma once

#include <functional>
#include <string>

#include "platform/links.h"

namespace platform {

// Opens web links with the system's browser (SDL_OpenURL, which runs xdg-open: without that
// program on PATH nothing here opens links); sharing puts the text on the clipboard and logs
// it. Only http(s) links are handed on.
class DesktopLinks : public Links {
  public:
    using Opener = std::function<LinkOutcome(const std::string& url)>;
    using Clipboard = std::function<bool(const std::string& text)>;

    DesktopLinks();
    DesktopLinks(Opener opener, Clipboard clipboard);

    LinkOutcome OpenLink(const std::string& url) override;
    LinkOutcome ShareText(const std::string& text) override;

  private:
    Opener opener_;
    Clipboard clipboard_;
};

}  // namespace platform
