#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

struct FormError {
    int code = 0;
    std::string message;
};

// Empty on success.
using ConsentCallback = std::function<void(const std::optional<FormError>&)>;

// The consent SDK. Completion handlers may run on a thread of the SDK's own.
class ConsentInformation {
  public:
    virtual ~ConsentInformation() = default;

    virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) = 0;
    // Shows the form when one is required and no choice is stored; calls back when it is
    // dismissed or was not needed.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    // Where forms are required, the user may change the choice later.
    virtual bool PrivacyOptionsRequired() const = 0;
    virtual void ShowPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
};

}  // namespace platform
