#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "engine/scene.h"
#include "platform/ads/consent_information.h"
#include "platform/analytics.h"

namespace app {

// The consent step in front of all ad loading: refreshes the consent information, shows the
// form when the consent SDK requires one, then runs the callback on the main thread at the
// first frame after the SDK has finished, once, whatever the outcome. Only a flag crosses
// threads.
class ConsentFormRequester : public engine::Component {
  public:
    ConsentFormRequester() = default;
    // Both must outlive every handler given to the consent SDK; analytics may be null.
    ConsentFormRequester(platform::ConsentInformation* consent, platform::Analytics* analytics);

    void RequestConsent(std::function<void()> consentCallback);

    // The consent SDK's completion handlers, on whichever thread it uses.
    void OnConsentInfoUpdated(const std::optional<platform::FormError>& formError);
    void OnConsentFormDissmised(const std::optional<platform::FormError>& formError);

    bool NeedInvokeCallback() const { return _state->needInvokeCallback.load(); }

    void OnFrame() override;

  private:
    // What the handlers touch; shared with them so they may outlive the component.
    struct State {
        std::atomic<bool> needInvokeCallback{false};
        platform::ConsentInformation* consent = nullptr;
        platform::Analytics* analytics = nullptr;
    };
    static void InfoUpdated(const std::shared_ptr<State>& state,
                            const std::optional<platform::FormError>& formError);
    static void FormDismissed(const std::shared_ptr<State>& state,
                              const std::optional<platform::FormError>& formError);

    std::function<void()> _callback;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace app
