#pragma once

#include <cstdint>
#include <map>

#include "platform/app_state_notifier.h"

namespace platform {

// The subscribers' side of a notifier: whatever learns of the app's passage reports it here,
// on the main thread, and each change reaches them once.
class AppStateReporter : public AppStateNotifier {
  public:
    std::uint64_t Subscribe(Handler handler) override;
    void Unsubscribe(std::uint64_t id) override;

    // Main thread: reports `state` when it differs from the last one.
    void Set(AppState state);
    AppState Current() const { return state_; }

  private:
    std::map<std::uint64_t, Handler> handlers_;
    std::uint64_t next_ = 1;
    AppState state_ = AppState::Foreground;
};

}  // namespace platform
