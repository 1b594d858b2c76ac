#pragma once

#include <optional>

#include "platform/ads/ad_request.h"
#include "platform/app_state_reporter.h"

union SDL_Event;

namespace platform {

// The app's passage to the foreground and the background, from the window being hidden or
// minimised and shown or restored and the system's app-lifecycle events; reported on the main
// thread, once per change. Scripts drive it with Set.
class DesktopAppStateNotifier : public AppStateReporter {
  public:
    explicit DesktopAppStateNotifier(MainThreadPoster postToMain);
    ~DesktopAppStateNotifier() override;
    DesktopAppStateNotifier(const DesktopAppStateNotifier&) = delete;
    DesktopAppStateNotifier& operator=(const DesktopAppStateNotifier&) = delete;

  private:
    static int Watch(void* self, SDL_Event* event);

    MainThreadPoster postToMain_;
    bool watching_ = false;
};

}  // namespace platform
