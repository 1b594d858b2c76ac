#pragma once

#include <cstdint>
#include <string>

#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "gameplay/achievement_system.h"
#include "gameplay/energy_system.h"
#include "gameplay/game_save_system.h"
#include "gameplay/health_system.h"
#include "gameplay/inventory.h"
#include "gameplay/level_progression.h"
#include "gameplay/miner.h"
#include "gameplay/mining_animation.h"
#include "gameplay/mining_area_restriction.h"
#include "gameplay/mining_efficiency_boost.h"
#include "gameplay/npc_interaction.h"
#include "gameplay/ore_seller.h"
#include "gameplay/random_event_system.h"
#include "gameplay/resource_manager.h"
#include "gameplay/shop_system.h"
#include "gameplay/sound_manager.h"
#include "gameplay/tool_durability.h"
#include "gameplay/upgrade_system.h"
#include "gameplay/weather_system.h"

namespace app {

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
