/*
 * Fetches the queued lifecycle letters as one string and replays them in order as state changes.
 */
#include "platform/java/java_app_state_notifier.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

void JavaAppStateNotifier::Poll() {
    std::string events;
    try {
        events = calls_.Call("com.addoninstaller.AppLifecycle", "take");
    } catch (const std::exception& e) {
        if (!failing_)
            engine::Log::Error(std::string("Cannot read the app's lifecycle: ") + e.what());
        // Keeps later failing polls quiet until a success clears it.
        failing_ = true;
        return;
    }
    failing_ = false;
    for (const char event : events) {
        // "PR" sets Background and then Foreground; other letters are skipped.
        if (event == 'P') Set(AppState::Background);
        if (event == 'R') Set(AppState::Foreground);
    }
}

}  // namespace platform
