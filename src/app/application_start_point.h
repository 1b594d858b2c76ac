#pragma once

#include "engine/scene.h"
#include "platform/files/settings_store.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// The entry of the app: frame rate, the stored sound setting, and the first page.
class ApplicationStartPoint : public engine::Component {
  public:
    // The stored-settings key of the sound switch: 1 on, 0 off.
    static constexpr const char* VolumeValue = "VolumeValue";
    // Whether button click sounds play; read from stored settings at start-up and changed by
    // the sound switch.
    static inline bool IsSoundEnabled = false;

    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    PageOpener* _pageOpener = nullptr;
    platform::SettingsStore* _settings = nullptr;
};

}  // namespace app
