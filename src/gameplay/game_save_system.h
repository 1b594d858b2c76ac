#pragma once

#include "engine/scene.h"
#include "platform/files/settings_store.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Keeps the coins of the scene's shop in stored settings.
class GameSaveSystem : public engine::Component {
  public:
    static constexpr const char* PlayerCoinsKey = "PlayerCoins";

    void Inject(engine::Container& container) override;
    // For composition in code.
    void SetSettingsStore(platform::SettingsStore& settings) { _settings = &settings; }

    // Stores the first shop's coins.
    void SaveGame();
    // Restores them; "No save data found." when nothing was saved.
    void LoadGame();

  private:
    platform::SettingsStore* _settings = nullptr;
};

}  // namespace app
