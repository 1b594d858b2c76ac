/*
 * Plays the consent flow for tests: requests bump their counters and then pass the configured
 * error to Answer, which calls back directly or through OnWorkerThread. A held form parks its
 * callback until DismissForm takes it out.
 */
#include "support/fakes/fake_consent_information.h"

#include <utility>

#include "support/fakes/fake_primary_ad_sdk.h"

namespace fakes {

void FakeConsentInformation::Answer(const platform::ConsentCallback& callback,
                                    const std::optional<platform::FormError>& error) {
    if (!callback) return;
    if (onWorker) {
        OnWorkerThread([&] { callback(error); });
    } else {
        callback(error);
    }
}

void FakeConsentInformation::Update(const platform::ConsentRequestParameters& parameters,
                                    platform::ConsentCallback onUpdated) {
    ++updates;
    lastUnderAgeTag = parameters.tagForUnderAgeOfConsent;
    Answer(onUpdated, updateError);
}

void FakeConsentInformation::LoadAndShowConsentFormIfRequired(
    platform::ConsentCallback onDismissed) {
    ++formRequests;
    if (formRequired) ++formsShown;
    // A form that is not required is answered at once, even with holdForm set.
    if (formRequired && holdForm) {
        std::lock_guard lock(mutex_);
        held_ = std::move(onDismissed);
        return;
    }
    Answer(onDismissed, formError);
}

void FakeConsentInformation::ShowPrivacyOptionsForm(platform::ConsentCallback onDismissed) {
    ++formsShown;
    Answer(onDismissed, std::nullopt);
}

void FakeConsentInformation::DismissForm() {
    platform::ConsentCallback callback;
    {
        std::lock_guard lock(mutex_);
        // Emptying held_ makes a second DismissForm do nothing. The callback runs after the lock
        // is gone, so it may ask for a form again without a deadlock.
        callback = std::exchange(held_, nullptr);
    }
    Answer(callback, formError);
}

}  // namespace fakes
