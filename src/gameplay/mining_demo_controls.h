#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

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
class OreSpawner;
class PlayerMovement;
class RandomEventSystem;
class ResourceManager;
class ShopSystem;
class SoundManager;
class ToolDurability;
class UpgradeSystem;
class WeatherSystem;

// The demonstration scene's keys and its status line. Space swings the pick in the mining
// area: it costs energy and tool wear, digs out the ore lump nearest the player (the spawner
// drops a new one) and gains ore and experience; E sells, P buys and T talks at the trader;
// U upgrades, B boosts, K saves, L loads, R rolls an event, C changes the weather, G and H
// gather wood and stone, I picks up an item, N recharges, X gains experience, Escape quits.
// What the demo refuses (no energy, outside the area, away from the trader) is logged as
// "Refused: <why>". A dead player stops; Enter restarts. The player stays inside the map.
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
    engine::Ref<PlayerMovement> movement;
    engine::Ref<engine::SceneObject> trader;
    // Put back where it started on a restart.
    engine::Ref<engine::SceneObject> enemy;
    engine::Ref<OreSpawner> spawner;
    engine::Ref<engine::Text> status;
    std::int32_t itemCost = 25;
    std::int32_t experiencePerSwing = 20;
    // How near the trader the player must stand to trade or talk.
    float traderReach = 2.0f;
    // The tag of the ore lumps the spawner drops.
    std::string oreTag = "Ore";
    // Half the map's width and depth in world units, around the origin; the player stays
    // inside. Zero: no edge.
    glm::vec2 mapEdge{0.0f};

    void OnFirstFrame() override;
    void OnFrame() override;

    // The status line as it reads now.
    std::string StatusText() const;
    bool PlayerDead() const;
    // Everything the player had back as at the start, the enemy at its place.
    void Restart();

    static void Describe(engine::TypeDescription<MiningDemoControls>& d);

  private:
    void HandleKeys();
    void Swing();
    // Runs `action` when the player stands by the trader, else says why not.
    void AtTrader(const std::string& what, const std::function<void()>& action);
    void KeepInsideMap();
    std::int32_t _nextItem = 1;
    std::string _shown;
    bool _deadShown = false;
    glm::vec3 _playerStart{0.0f};
    glm::vec3 _enemyStart{0.0f};
};

}  // namespace app
