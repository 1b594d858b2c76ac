/*
 * Enters the gameplay components in the type registry, each under a string equal to its class
 * name, and then adds one asset validator. The function keeps no state of its own: what it sets up
 * lives in the registry passed in.
 */
#include "gameplay/register_gameplay_types.h"

#include "engine/type_registry.h"
#include "gameplay/achievement_system.h"
#include "gameplay/animator.h"
#include "gameplay/bonus_pickup.h"
#include "gameplay/day_night_cycle.h"
#include "gameplay/enemy_ai.h"
#include "gameplay/energy_system.h"
#include "gameplay/game_save_system.h"
#include "gameplay/gameplay_scene_check.h"
#include "gameplay/health_system.h"
#include "gameplay/inventory.h"
#include "gameplay/level_progression.h"
#include "gameplay/light.h"
#include "gameplay/log_panel.h"
#include "gameplay/map_shape.h"
#include "gameplay/miner.h"
#include "gameplay/mining_animation.h"
#include "gameplay/mining_area_restriction.h"
#include "gameplay/mining_demo_controls.h"
#include "gameplay/mining_efficiency_boost.h"
#include "gameplay/mining_hazard.h"
#include "gameplay/npc_interaction.h"
#include "gameplay/ore_seller.h"
#include "gameplay/ore_spawner.h"
#include "gameplay/player_movement.h"
#include "gameplay/random_event_system.h"
#include "gameplay/resource_manager.h"
#include "gameplay/shop_system.h"
#include "gameplay/sound_manager.h"
#include "gameplay/tool_durability.h"
#include "gameplay/top_down_view.h"
#include "gameplay/upgrade_system.h"
#include "gameplay/weather_system.h"
#include "gameplay/weather_tint.h"

namespace app {

// The class and the string are separate arguments, and the compiler does not compare them.
// Renaming a class therefore leaves its registered name as it was until the literal is changed
// too, and a new component needs both its header above and a line here.
void RegisterGameplayTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<AchievementSystem>("AchievementSystem");
    registry.RegisterComponent<BonusPickup>("BonusPickup");
    registry.RegisterComponent<DayNightCycle>("DayNightCycle");
    registry.RegisterComponent<EnemyAI>("EnemyAI");
    registry.RegisterComponent<EnergySystem>("EnergySystem");
    registry.RegisterComponent<GameSaveSystem>("GameSaveSystem");
    registry.RegisterComponent<HealthSystem>("HealthSystem");
    registry.RegisterComponent<Inventory>("Inventory");
    registry.RegisterComponent<LevelProgression>("LevelProgression");
    registry.RegisterComponent<Miner>("Miner");
    registry.RegisterComponent<MiningAnimation>("MiningAnimation");
    registry.RegisterComponent<MiningAreaRestriction>("MiningAreaRestriction");
    registry.RegisterComponent<MiningEfficiencyBoost>("MiningEfficiencyBoost");
    registry.RegisterComponent<MiningHazard>("MiningHazard");
    registry.RegisterComponent<NPCInteraction>("NPCInteraction");
    registry.RegisterComponent<OreSeller>("OreSeller");
    // Takes its RandomSource through Inject, as RandomEventSystem does below.
    registry.RegisterComponent<OreSpawner>("OreSpawner");
    registry.RegisterComponent<PlayerMovement>("PlayerMovement");
    registry.RegisterComponent<RandomEventSystem>("RandomEventSystem");
    registry.RegisterComponent<ResourceManager>("ResourceManager");
    registry.RegisterComponent<ShopSystem>("ShopSystem");
    registry.RegisterComponent<SoundManager>("SoundManager");
    registry.RegisterComponent<ToolDurability>("ToolDurability");
    registry.RegisterComponent<UpgradeSystem>("UpgradeSystem");
    registry.RegisterComponent<WeatherSystem>("WeatherSystem");

    // What the behaviours drive, and the demonstration scene's own pieces.
    registry.RegisterComponent<Light>("Light");
    // TopDownView takes the triggers of an Animator on a shape's object to make that shape's
    // marker flash.
    registry.RegisterComponent<Animator>("Animator");
    // TopDownView draws one marker for each of these in the scene.
    registry.RegisterComponent<MapShape>("MapShape");
    registry.RegisterComponent<TopDownView>("TopDownView");
    registry.RegisterComponent<LogPanel>("LogPanel");
    // Its fields refer to many of the behaviours registered above, such as Miner, OreSeller and
    // ShopSystem.
    registry.RegisterComponent<MiningDemoControls>("MiningDemoControls");
    registry.RegisterComponent<WeatherTint>("WeatherTint");
    // Unlike the lines above, this hands over a function, not a type; CheckGameplayScenes is
    // passed on here and not called.
    registry.RegisterAssetValidator("gameplay scenes", CheckGameplayScenes);
}

}  // namespace app
