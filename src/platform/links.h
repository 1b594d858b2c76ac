#pragma once

#include <string>

namespace platform {

// What became of a link or a text handed on.
enum class LinkOutcome {
    Opened,     // the system's viewer (or share sheet) has it
    Copied,     // it is on the clipboard, for the user to paste
    NoHandler,  // nothing on this machine opens links
    Failed,     // refused (not a web link) or the hand-over failed
};

class Links {
  public:
    virtual ~Links() = default;
    // Hands the link to the system's viewer; returns at once with what became of the hand-over.
    virtual LinkOutcome OpenLink(const std::string& url) = 0;
    // Offers the text to the system's share sheet (desktop: the clipboard).
    virtual LinkOutcome ShareText(const std::string& text) = 0;
};

}  // namespace platform
