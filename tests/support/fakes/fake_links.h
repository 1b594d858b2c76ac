/*
 * Appends each url or text it is handed to its own list and returns a preset outcome without
 * opening or sharing anything, so a test sets the outcomes first, runs the code, then reads the
 * lists back.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/links.h"

namespace fakes {

// Records what it is handed; answers with the outcomes set (opened, copied unless told).
class FakeLinks : public platform::Links {
  public:
    platform::LinkOutcome OpenLink(const std::string& url) override {
        opened_.push_back(url);
        return openOutcome_;
    }
    platform::LinkOutcome ShareText(const std::string& text) override {
        shared_.push_back(text);
        return shareOutcome_;
    }
    const std::vector<std::string>& Opened() const { return opened_; }
    const std::vector<std::string>& Shared() const { return shared_; }
    void SetOpenOutcome(platform::LinkOutcome outcome) { openOutcome_ = outcome; }
    void SetShareOutcome(platform::LinkOutcome outcome) { shareOutcome_ = outcome; }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> shared_;
    // An outcome is not used up by a call; it holds until its setter changes it.
    platform::LinkOutcome openOutcome_ = platform::LinkOutcome::Opened;
    platform::LinkOutcome shareOutcome_ = platform::LinkOutcome::Copied;
};

}  // namespace fakes
