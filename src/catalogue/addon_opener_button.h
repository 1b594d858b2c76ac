#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/addon_opener.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace app {

// The open button of the installer page: hands the installed file to the host game.
class AddonOpenerButton : public engine::Component {
  public:
    // Told that an opening started (none) and then how it ended.
    using Listener = std::function<void(std::optional<AddonOpenResult>)>;

    // Wires Open to the button on its own object.
    void OnCreate() override;
    // engine::NullReferenceError whose message is the stored path when there is none. The
    // button itself does nothing with the outcome; it tells its listeners (the page says
    // what happened). A tap while an opening is still under way is dropped.
    void Open();
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    bool IsOpening() const { return _isOpening; }

  private:
    engine::Task<void> OpenRoutine(std::string path);
    void Tell(std::optional<AddonOpenResult> outcome);

    std::vector<Listener> _listeners;
    bool _isOpening = false;
};

}  // namespace app
