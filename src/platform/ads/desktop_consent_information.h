#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/consent_information.h"
#include "platform/ads/desktop_ad_context.h"

namespace platform {

// The consent SDK's stand-in. Whether a form is required comes from the region (a form where
// the law asks for one, "eea") or the scenario; the user's choice is kept in its own file in
// the data directory, so the form is not shown again. Handlers run on its worker thread.
class DesktopConsentInformation : public ConsentInformation {
  public:
    // `choiceFile`: where the choice is kept.
    DesktopConsentInformation(DesktopAdContext& context, std::string region,
                              std::string choiceFile);
    ~DesktopConsentInformation() override;

    void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    bool PrivacyOptionsRequired() const override { return FormRequired(); }
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;

    bool FormRequired() const;
    // "consent", "refuse" or empty when none is stored.
    std::string StoredChoice() const;

  private:
    void ShowForm(ConsentCallback onDismissed);
    void StoreChoice(bool consented);
    void Answer(ConsentCallback callback, std::optional<FormError> error);

    DesktopAdContext& context_;
    std::string region_;
    std::string choiceFile_;
    mutable std::mutex mutex_;
    SdkWorker worker_;
};

}  // namespace platform
