/*
 * Hands out openings that report a scripted result when polled. Make gives each one the outcome
 * set at that moment, so a later SetOutcome does not change it, and a pending one also shares a
 * flag with the opener.
 */
#include "support/fakes/fake_content_opener.h"

namespace fakes {

namespace {

class FakeOpening : public platform::ContentOpening {
  public:
    FakeOpening(platform::ContentOpenState outcome, std::shared_ptr<bool> finished)
        : outcome_(outcome), finished_(std::move(finished)) {}
    platform::ContentOpenState State() override {
        // No flag means the opening was not pending and is finished from the start.
        if (finished_ && !*finished_) return platform::ContentOpenState::InProgress;
        return outcome_;
    }
    std::string Error() const override {
        return outcome_ == platform::ContentOpenState::Failed ? "fake failure" : "";
    }

  private:
    platform::ContentOpenState outcome_;
    std::shared_ptr<bool> finished_;
};

}  // namespace

std::unique_ptr<platform::ContentOpening> FakeContentOpener::Make() {
    if (!pending_) return std::make_unique<FakeOpening>(outcome_, nullptr);
    // A fresh flag each time, so an earlier Finish does not complete this opening.
    finished_ = std::make_shared<bool>(false);
    return std::make_unique<FakeOpening>(outcome_, finished_);
}

std::unique_ptr<platform::ContentOpening> FakeContentOpener::Open(const std::string& path) {
    opened_.push_back(path);
    return Make();
}

std::unique_ptr<platform::ContentOpening> FakeContentOpener::ShowInFolder(const std::string& path) {
    folders_.push_back(path);
    return Make();
}

bool FakeContentOpener::CopyText(const std::string& text) {
    // A failed copy is not recorded.
    if (!clipboardWorks_) return false;
    copied_.push_back(text);
    return true;
}

}  // namespace fakes
