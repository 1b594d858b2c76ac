#pragma once

#include <functional>
#include <string>

#include "platform/links.h"

namespace platform {

// Opens web links with the system's browser (SDL_OpenURL); sharing puts the text on the
// clipboard and logs it. Only http(s) links are handed on.
class DesktopLinks : public Links {
  public:
    using Opener = std::function<bool(const std::string& url)>;
    using Clipboard = std::function<bool(const std::string& text)>;

    DesktopLinks();
    DesktopLinks(Opener opener, Clipboard clipboard);

    void OpenLink(const std::string& url) override;
    void ShareText(const std::string& text) override;

  private:
    Opener opener_;
    Clipboard clipboard_;
};

}  // namespace platform
