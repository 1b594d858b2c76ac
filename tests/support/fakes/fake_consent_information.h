#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/consent_information.h"

namespace fakes {

// The consent SDK: answers each step at once, on a worker thread when `onWorker` is set,
// with the configured outcome.
class FakeConsentInformation : public platform::ConsentInformation {
  public:
    void Update(const platform::ConsentRequestParameters& parameters,
                platform::ConsentCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(platform::ConsentCallback onDismissed) override;
    bool PrivacyOptionsRequired() const override { return formRequired; }
    void ShowPrivacyOptionsForm(platform::ConsentCallback onDismissed) override;

    std::optional<platform::FormError> updateError;
    std::optional<platform::FormError> formError;
    bool formRequired = false;
    bool onWorker = false;
    // Leave the form open: the test calls DismissForm.
    bool holdForm = false;
    void DismissForm();

    int updates = 0;
    int formRequests = 0;
    int formsShown = 0;
    bool lastUnderAgeTag = true;

  private:
    void Answer(const platform::ConsentCallback& callback,
                const std::optional<platform::FormError>& error);
    std::mutex mutex_;
    platform::ConsentCallback held_;
};

}  // namespace fakes
