/*
 * Numbers the subscribers and passes each change of the app's state to them in the order they
 * subscribed.
 */
#include "platform/app_state_reporter.h"

#include <utility>

namespace platform {

std::uint64_t AppStateReporter::Subscribe(Handler handler) {
    handlers_[next_] = std::move(handler);
    return next_++;
}

void AppStateReporter::Unsubscribe(std::uint64_t id) {
    handlers_.erase(id);
}

void AppStateReporter::Set(AppState state) {
    if (state == state_) return;
    state_ = state;
    // A snapshot: a handler may subscribe or unsubscribe.
    auto snapshot = handlers_;
    // Because this walks the copy, a handler unsubscribed during the round is still called in it.
    for (auto& [id, handler] : snapshot) {
        if (handler) handler(state);
    }
}

}  // namespace platform
