/*
 * Keeps links and shared texts in call order instead of acting on them; the getters return
 * references to the live lists, so later calls show up there.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/links.h"

namespace fakes {

class FakeLinks : public platform::Links {
  public:
    void OpenLink(const std::string& url) override { opened_.push_back(url); }
    void ShareText(const std::string& text) override { shared_.push_back(text); }
    const std::vector<std::string>& Opened() const { return opened_; }
    const std::vector<std::string>& Shared() const { return shared_; }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> shared_;
};

}  // namespace fakes
