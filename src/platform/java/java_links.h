#pragma once

#include <string>

#include "platform/links.h"

namespace platform {

class JavaAppCalls;

// Links through a view intent of the link's URI, sharing through the system's share sheet.
// What fails (no browser, no activity, not a web link) is logged and answered as Failed.
class JavaLinks : public Links {
  public:
    explicit JavaLinks(JavaAppCalls& calls) : calls_(calls) {}

    LinkOutcome OpenLink(const std::string& url) override;
    LinkOutcome ShareText(const std::string& text) override;

  private:
    JavaAppCalls& calls_;
};

}  // namespace platform
