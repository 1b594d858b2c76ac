#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class AppState { Foreground, Background };

// Reports the app's passage to the foreground or the background, on the main thread.
class AppStateNotifier {
  public:
    using Handler = std::function<void(AppState)>;
    virtual ~AppStateNotifier() = default;
    virtual std::uint64_t Subscribe(Handler handler) = 0;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};

}  // namespace platform
