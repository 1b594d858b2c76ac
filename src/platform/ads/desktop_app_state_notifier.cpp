/*
 * Turns SDL events into app-state changes. The constructor hooks a static callback into SDL's
 * event watch, the callback maps an event to an optional state, and a state that was found is
 * carried to Set through the main-thread poster. The destructor unhooks the callback again.
 */
#include "platform/ads/desktop_app_state_notifier.h"

#include <SDL2/SDL.h>

#include <utility>

namespace platform {

DesktopAppStateNotifier::DesktopAppStateNotifier(MainThreadPoster postToMain)
    : postToMain_(std::move(postToMain)) {
    // The check is made once, here: without SDL's event subsystem at construction no watch is
    // added, and Set is left to other callers.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_AddEventWatch(&DesktopAppStateNotifier::Watch, this);
        watching_ = true;
    }
}

DesktopAppStateNotifier::~DesktopAppStateNotifier() {
    if (watching_) {
        // SDL finds a watch by its callback and user data together, so both must match what the
        // constructor passed.
        SDL_DelEventWatch(&DesktopAppStateNotifier::Watch, this);
    }
}

int DesktopAppStateNotifier::Watch(void* self, SDL_Event* raw) {
    auto* notifier = static_cast<DesktopAppStateNotifier*>(self);
    const auto& event = *raw;
    std::optional<AppState> state;
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            state = AppState::Background;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            state = AppState::Foreground;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Focus alone is not leaving: a desktop user clicks into another window
                // and back without leaving the app.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    state = AppState::Background;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    state = AppState::Foreground;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // The watch may run on whichever thread pushed the event.
    if (state) notifier->postToMain_([notifier, s = *state] { notifier->Set(s); });
    // SDL ignores what an event watch returns; this does not filter the event.
    return 0;
}

}  // namespace platform
