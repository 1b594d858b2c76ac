#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/ads/ad_request.h"
#include "platform/app_state_notifier.h"

union SDL_Event;

namespace platform {

// The app's passage to the foreground and the background, from the window being hidden or
// minimised and shown or restored and the system's app-lifecycle events; reported on the main
// thread, once per change. Scripts drive it with Set.
class DesktopAppStateNotifier : public AppStateNotifier {
  public:
    explicit DesktopAppStateNotifier(MainThreadPoster postToMain);
    ~DesktopAppStateNotifier() override;
    DesktopAppStateNotifier(const DesktopAppStateNotifier&) = delete;
    DesktopAppStateNotifier& operator=(const DesktopAppStateNotifier&) = delete;

    std::uint64_t Subscribe(Handler handler) override;
    void Unsubscribe(std::uint64_t id) override;

    // Main thread: reports `state` when it differs from the last one.
    void Set(AppState state);
    AppState Current() const { return state_; }

  private:
    static int Watch(void* self, SDL_Event* event);

    MainThreadPoster postToMain_;
    std::map<std::uint64_t, Handler> handlers_;
    std::uint64_t next_ = 1;
    AppState state_ = AppState::Foreground;
    bool watching_ = false;
};

}  // namespace platform
