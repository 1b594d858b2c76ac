#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "engine/dispatcher.h"
#include "engine/scene.h"
#include "platform/ads/consent_information.h"
#include "platform/analytics.h"

namespace app {

// The consent step in front of all ad loading: refreshes the consent information, shows the
// form when the consent SDK requires one, then runs the callback on the main thread at the
// first frame after the SDK has finished, once, whatever the outcome. Only a flag crosses
// threads; setting it wakes the frame loop through the dispatcher, so until then (and once
// the callback has run) the requester lets the loop sleep.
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
    bool IsIdle() const override { return !_state->needInvokeCallback.load(); }

  private:
    // What the handlers touch; shared with them so they may outlive the component.
    struct State {
        std::atomic<bool> needInvokeCallback{false};
        // The engine's; it outlives the consent SDK's threads.
        engine::MainThreadDispatcher* dispatcher = nullptr;
        platform::ConsentInformation* consent = nullptr;
        platform::Analytics* analytics = nullptr;
    };
    static void InfoUpdated(const std::shared_ptr<State>& state,
                            const std::optional<platform::FormError>& formError);
    // Sets the flag and wakes the loop (any thread).
    static void Settle(const std::shared_ptr<State>& state);
    static void FormDismissed(const std::shared_ptr<State>& state,
                              const std::optional<platform::FormError>& formError);

    std::function<void()> _callback;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace app
