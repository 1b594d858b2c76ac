#pragma once

#include <string>

namespace platform {

class Links {
  public:
    virtual ~Links() = default;
    // Hands the link to the system's viewer; returns at once, reports nothing.
    virtual void OpenLink(const std::string& url) = 0;
    // Offers the text to the system's share sheet (desktop: the clipboard).
    virtual void ShareText(const std::string& text) = 0;
};

}  // namespace platform
