#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Text;
}  // namespace engine

namespace app {

class AchievementSystem;
class EnergySystem;
class GameSaveSystem;
class HealthSystem;
class Inventory;
class LevelProgression;
class Miner;
class MiningAnimation;
class MiningAreaRestriction;
class MiningEfficiencyBoost;
class NPCInteraction;
class OreSeller;
class RandomEventSystem;
class ResourceManager;
class ShopSystem;
class SoundManager;
class ToolDurability;
class UpgradeSystem;
class WeatherSystem;

// The demonstration scene's keys for what the behaviours do not start themselves, and its
// status line. Space swings the pick (animation, energy, tool wear, sound, experience; the
// miner mines on its own), E sells, U upgrades, B boosts, P buys, K saves, L loads, T talks,
// R rolls an event, C changes the weather, G and H gather wood and stone, I picks up an item,
// N recharges and X gains experience.
class MiningDemoControls : public engine::Component {
  public:
    engine::Ref<Miner> miner;
    engine::Ref<OreSeller> seller;
    engine::Ref<UpgradeSystem> upgrade;
    engine::Ref<MiningEfficiencyBoost> boost;
    engine::Ref<MiningAnimation> animation;
    engine::Ref<EnergySystem> energy;
    engine::Ref<ToolDurability> tool;
    engine::Ref<SoundManager> sound;
    engine::Ref<LevelProgression> level;
    engine::Ref<HealthSystem> health;
    engine::Ref<ShopSystem> shop;
    engine::Ref<GameSaveSystem> save;
    engine::Ref<NPCInteraction> npc;
    engine::Ref<RandomEventSystem> events;
    engine::Ref<WeatherSystem> weather;
    engine::Ref<ResourceManager> resources;
    engine::Ref<Inventory> inventory;
    engine::Ref<AchievementSystem> achievements;
    engine::Ref<MiningAreaRestriction> area;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::Text> status;
    std::int32_t itemCost = 25;
    std::int32_t experiencePerSwing = 20;

    void OnFrame() override;

    // The status line as it reads now.
    std::string StatusText() const;

    static void Describe(engine::TypeDescription<MiningDemoControls>& d);

  private:
    void HandleKeys();
    std::int32_t _nextItem = 1;
    std::string _shown;
};

}  // namespace app
