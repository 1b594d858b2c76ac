/*
 * Settles user consent before ad loading starts. RequestConsent stores the callback and asks the
 * SDK for a refresh; InfoUpdated then asks for the form, and FormDismissed, or a failure on the
 * way, ends in Settle, which raises a flag in the shared state. OnFrame polls that flag and runs
 * the callback, so _callback is touched only by the component's own methods and never by the SDK's
 * handlers.
 */
#include "ads/admob/consent_form_requester.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/stack_trace.h"

namespace app {

ConsentFormRequester::ConsentFormRequester(platform::ConsentInformation* consent,
                                           platform::Analytics* analytics) {
    _state->consent = consent;
    _state->analytics = analytics;
}

// A second request made before OnFrame has run the first callback replaces it, and the earlier one
// is never called.
void ConsentFormRequester::RequestConsent(std::function<void()> consentCallback) {
    _callback = std::move(consentCallback);
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        _state->dispatcher = &engine->Dispatcher();
    }
    if (!_state->consent) {
        // Without a consent SDK there is nothing to settle; loading still follows.
        engine::Log::Error("ConsentFormRequester has no consent SDK");
        Settle(_state);
        return;
    }
    platform::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    _state->consent->Update(
        parameters, [state = _state](const auto& formError) { InfoUpdated(state, formError); });
}

void ConsentFormRequester::OnConsentInfoUpdated(
    const std::optional<platform::FormError>& formError) {
    InfoUpdated(_state, formError);
}

void ConsentFormRequester::OnConsentFormDissmised(
    const std::optional<platform::FormError>& formError) {
    FormDismissed(_state, formError);
}

void ConsentFormRequester::InfoUpdated(const std::shared_ptr<State>& state,
                                       const std::optional<platform::FormError>& formError) {
    // A failed refresh skips the form but still settles, so it does not hold up ad loading.
    if (formError) {
        Settle(state);
        engine::Log::Error(formError->message);
        if (state->analytics) state->analytics->ReportUnhandledException(formError->message, "");
        return;
    }
    state->consent->LoadAndShowConsentFormIfRequired(
        [state](const auto& dismissError) { FormDismissed(state, dismissError); });
}

void ConsentFormRequester::Settle(const std::shared_ptr<State>& state) {
    state->needInvokeCallback = true;
    // The next frame runs the callback; the post only ends the loop's wait.
    if (state->dispatcher) state->dispatcher->Post([] {});
}

void ConsentFormRequester::FormDismissed(const std::shared_ptr<State>& state,
                                         const std::optional<platform::FormError>& formError) {
    // Settled before the error is looked at: a form that failed releases the callback just like
    // one that was closed.
    Settle(state);
    if (!formError) return;
    engine::Log::Error(formError->message);
    if (state->analytics) {
        state->analytics->ReportError(formError->message, platform::CurrentStackTrace());
    }
}

void ConsentFormRequester::OnFrame() {
    if (!_state->needInvokeCallback.load()) return;
    auto callback = std::move(_callback);
    _callback = nullptr;
    // The flag goes down before the callback runs, so a callback that calls RequestConsent again
    // cannot have its new settlement wiped out.
    _state->needInvokeCallback = false;
    if (callback) callback();
}

}  // namespace app
