#pragma once

#include <string>

#include "platform/links.h"

namespace platform {

class JavaAppCalls;

// Links through a view intent of the link's URI, sharing through the system's share sheet.
// Neither reports anything: what fails (no browser, no activity, not a web link) is logged.
class JavaLinks : public Links {
  public:
    explicit JavaLinks(JavaAppCalls& calls) : calls_(calls) {}

    void OpenLink(const std::string& url) override;
    void ShareText(const std::string& text) override;

  private:
    JavaAppCalls& calls_;
};

}  // namespace platform
