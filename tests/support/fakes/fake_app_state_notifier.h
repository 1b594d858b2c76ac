/*
 * Lets a test play the app state source: Raise passes a state straight to the handlers, in order
 * of subscription because ids only grow.
 */
#pragma once

#include <cstdint>
#include <map>

#include "platform/app_state_notifier.h"

namespace fakes {

class FakeAppStateNotifier : public platform::AppStateNotifier {
  public:
    std::uint64_t Subscribe(Handler handler) override {
        handlers_[next_] = std::move(handler);
        return next_++;
    }
    void Unsubscribe(std::uint64_t id) override { handlers_.erase(id); }
    void Raise(platform::AppState state) {
        // Works on a copy, so a handler may subscribe or unsubscribe during the call without
        // breaking the loop.
        auto snapshot = handlers_;
        for (auto& [id, handler] : snapshot) handler(state);
    }
    std::size_t Subscribers() const { return handlers_.size(); }

  private:
    std::map<std::uint64_t, Handler> handlers_;
    std::uint64_t next_ = 1;
};

}  // namespace fakes
