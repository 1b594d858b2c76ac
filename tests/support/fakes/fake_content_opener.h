#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content_opener.h"

namespace fakes {

// Records what was handed over; every opening ends with the state set for it (Opened by
// default), at once or when Finish() is called while `pending` is on.
class FakeContentOpener : public platform::ContentOpener {
  public:
    std::unique_ptr<platform::ContentOpening> Open(const std::string& path) override;
    std::unique_ptr<platform::ContentOpening> ShowInFolder(const std::string& path) override;
    bool CopyText(const std::string& text) override;

    // What the next openings end with.
    void SetOutcome(platform::ContentOpenState state) { outcome_ = state; }
    // While on, openings stay InProgress until Finish().
    void SetPending(bool pending) { pending_ = pending; }
    void Finish() { *finished_ = true; }
    void SetClipboardWorks(bool works) { clipboardWorks_ = works; }

    const std::vector<std::string>& Opened() const { return opened_; }
    const std::vector<std::string>& Folders() const { return folders_; }
    const std::vector<std::string>& Copied() const { return copied_; }

  private:
    std::unique_ptr<platform::ContentOpening> Make();

    platform::ContentOpenState outcome_ = platform::ContentOpenState::Opened;
    bool pending_ = false;
    std::shared_ptr<bool> finished_ = std::make_shared<bool>(false);
    bool clipboardWorks_ = true;
    std::vector<std::string> opened_;
    std::vector<std::string> folders_;
    std::vector<std::string> copied_;
};

}  // namespace fakes
