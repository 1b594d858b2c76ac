/*
 * Drives the mining demonstration from the keyboard and reports its state in a status text. Each
 * frame notices a new death, handles the keys, pulls the player back inside the map and then
 * rebuilds the status, so the text shows what that frame's keys did. The rules joining the
 * separate systems sit here: a swing passes its checks on area, ore, tool and energy before
 * anything is gained, and trading needs the player near the trader. While the player is dead, the
 * keys handled here only quit or restart.
 */
#include "gameplay/mining_demo_controls.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "common/wiring.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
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
#include "gameplay/ore_spawner.h"
#include "gameplay/player_movement.h"
#include "gameplay/random_event_system.h"
#include "gameplay/resource_manager.h"
#include "gameplay/shop_system.h"
#include "gameplay/sound_manager.h"
#include "gameplay/tool_durability.h"
#include "gameplay/upgrade_system.h"
#include "gameplay/weather_system.h"

namespace app {

namespace {

// Lets the status line cope with an empty reference: it shows "-" and the reader is not called.
template <class T>
std::string Show(const engine::Ref<T>& ref, const std::function<std::string(const T&)>& read) {
    const T* target = ref.Get();
    return target ? read(*target) : "-";
}

// Returns nothing, so callers can write "return Refuse(...)" to log the reason and leave in one
// statement.
void Refuse(const std::string& why) {
    engine::Log::Info("Refused: " + why);
}

}  // namespace

void MiningDemoControls::Describe(engine::TypeDescription<MiningDemoControls>& d) {
    d.Field("miner", &MiningDemoControls::miner)
        .Field("seller", &MiningDemoControls::seller)
        .Field("upgrade", &MiningDemoControls::upgrade)
        .Field("boost", &MiningDemoControls::boost)
        .Field("animation", &MiningDemoControls::animation)
        .Field("energy", &MiningDemoControls::energy)
        .Field("tool", &MiningDemoControls::tool)
        .Field("sound", &MiningDemoControls::sound)
        .Field("level", &MiningDemoControls::level)
        .Field("health", &MiningDemoControls::health)
        .Field("shop", &MiningDemoControls::shop)
        .Field("save", &MiningDemoControls::save)
        .Field("npc", &MiningDemoControls::npc)
        .Field("events", &MiningDemoControls::events)
        .Field("weather", &MiningDemoControls::weather)
        .Field("resources", &MiningDemoControls::resources)
        .Field("inventory", &MiningDemoControls::inventory)
        .Field("achievements", &MiningDemoControls::achievements)
        .Field("area", &MiningDemoControls::area)
        .Field("player", &MiningDemoControls::player)
        .Field("movement", &MiningDemoControls::movement)
        .Field("trader", &MiningDemoControls::trader)
        .Field("enemy", &MiningDemoControls::enemy)
        .Field("spawner", &MiningDemoControls::spawner)
        .Field("status", &MiningDemoControls::status)
        .Field("itemCost", &MiningDemoControls::itemCost)
        .Field("experiencePerSwing", &MiningDemoControls::experiencePerSwing)
        .Field("traderReach", &MiningDemoControls::traderReach)
        .Field("oreTag", &MiningDemoControls::oreTag)
        .Field("mapEdge", &MiningDemoControls::mapEdge);
}

void MiningDemoControls::OnFirstFrame() {
    // Restart puts the player and the enemy back at these positions.
    if (auto* p = player.Get()) _playerStart = p->WorldPosition();
    if (auto* e = enemy.Get()) _enemyStart = e->WorldPosition();
}

void MiningDemoControls::OnFrame() {
    // The flag makes the message and the disabling of movement happen once per death, not on every
    // frame spent dead. This runs before the keys, so a death is noticed before Enter can undo it.
    if (PlayerDead() && !_deadShown) {
        _deadShown = true;
        if (auto* walk = movement.Get()) walk->SetEnabled(false);
        engine::Log::Info("You are dead. Press Enter to restart.");
    }
    HandleKeys();
    KeepInsideMap();
    if (auto* text = status.Get()) {
        std::string line = StatusText();
        // The text is touched only when the line differs from the one last written.
        if (line != _shown) {
            _shown = line;
            text->SetText(std::move(line));
        }
    }
}

void MiningDemoControls::HandleKeys() {
    const engine::Input* input = engine::Input::TryCurrent();
    if (!input) return;
    using engine::Key;
    // Handled before the death check, so quitting works while dead as well.
    if (input->GetKeyDown(Key::Escape)) {
        engine::Engine::Current().Quit();
        return;
    }
    if (PlayerDead()) {
        if (input->GetKeyDown(Key::Enter)) ReportEscapes([&] { Restart(); });
        return;
    }
    const std::pair<Key, std::function<void()>> bindings[] = {
        {Key::Space, [&] { Swing(); }},
        {Key::E,
         [&] {
             AtTrader("sell", [&] {
                 // The first sale earns the first achievement.
                 if (miner->oreCount > 0) achievements->UnlockAchievement(0);
                 // Comes after the ore check, which has to see the stock as it was before the
                 // sale.
                 seller->SellOre();
             });
         }},
        {Key::U, [&] { upgrade->UpgradeMiningSpeed(); }},
        {Key::B, [&] { boost->ActivateBoost(); }},
        {Key::P, [&] { AtTrader("buy", [&] { shop->BuyItem(itemCost); }); }},
        {Key::K, [&] { save->SaveGame(); }},
        {Key::L, [&] { save->LoadGame(); }},
        {Key::T, [&] { AtTrader("talk", [&] { npc->Interact(); }); }},
        {Key::R, [&] { events->TriggerEvent(); }},
        {Key::C, [&] { weather->ChangeWeather(); }},
        {Key::G, [&] { resources->CollectResource("wood", 5); }},
        {Key::H, [&] { resources->CollectResource("stone", 3); }},
        {Key::I, [&] { inventory->AddItem(_nextItem++); }},
        {Key::N, [&] { energy->RechargeEnergy(30); }},
        {Key::X, [&] { level->GainExperience(45); }},
    };
    for (const auto& [key, action] : bindings) {
        if (input->GetKeyDown(key)) ReportEscapes(action);
    }
}

void MiningDemoControls::Swing() {
    engine::SceneObject& self = player.Checked();
    const glm::vec3 at = self.WorldPosition();
    if (!area->IsWithinArea(at)) return Refuse("outside the mining area; walk onto the pale disc.");
    // The lump nearest the player is the one the pick reaches.
    engine::SceneObject* lump = nullptr;
    // Starting at infinity lets the first matching lump win at whatever distance. The comparison
    // is strict, so of lumps at 3, 2 and 2 the second is kept.
    float nearest = std::numeric_limits<float>::infinity();
    GetScene().Visit(
        [&](engine::SceneObject& o) {
            // Lumps already destroyed are skipped, so one lump is not mined twice. The visit only
            // chooses; the destruction waits until the walk over the scene is done.
            if (!o.IsLive() || o.Tag() != oreTag) return;
            const float d = glm::distance(o.WorldPosition(), at);
            if (d < nearest) {
                nearest = d;
                lump = &o;
            }
        },
        false);
    if (!lump) return Refuse("no ore left in the mining area.");
    // Checked ahead of the energy because UseEnergy spends as it checks: a swing refused for a
    // broken pick, or for lack of ore, costs nothing.
    if (tool->currentDurability <= 0) return Refuse("the pick is broken.");
    // No energy, no gain.
    if (!energy->UseEnergy()) return Refuse("out of energy; press N to rest.");
    // The last refusal is behind, so from here the swing pays out in full. A new refusal belongs
    // above the energy check, or it would take energy for no ore.
    animation->PlayMiningAnimation();
    tool->UseTool();
    sound->PlaySound(0);
    miner->MineOre();
    level->GainExperience(experiencePerSwing);
    GetScene().Destroy(*lump);
    // The spawner is optional; without one, mined lumps are not replaced from here.
    if (auto* seam = spawner.Get()) seam->SpawnOre();
}

void MiningDemoControls::AtTrader(const std::string& what, const std::function<void()>& action) {
    // Measured in all three axes, and standing exactly at traderReach is near enough.
    const float distance =
        glm::distance(player.Checked().WorldPosition(), trader.Checked().WorldPosition());
    if (distance > traderReach) return Refuse("walk to the trader to " + what + ".");
    action();
}

void MiningDemoControls::KeepInsideMap() {
    auto* self = player.Get();
    // Zero or less on either axis turns the limit off for both. It also keeps each clamp's lower
    // bound below its upper one, which std::clamp requires.
    if (!self || mapEdge.x <= 0.0f || mapEdge.y <= 0.0f) return;
    const glm::vec3 at = self->WorldPosition();
    // The edges are half extents around the origin, and mapEdge.y limits z. With edges of 10 and
    // 6, a player at (12, 1, -8) is put at (10, 1, -6); height is left alone.
    const glm::vec3 inside{std::clamp(at.x, -mapEdge.x, mapEdge.x), at.y,
                           std::clamp(at.z, -mapEdge.y, mapEdge.y)};
    if (inside != at) self->SetWorldPosition(inside);
}

bool MiningDemoControls::PlayerDead() const {
    // Without a health component the player never counts as dead.
    const HealthSystem* h = health.Get();
    return h && h->currentHealth <= 0;
}

void MiningDemoControls::Restart() {
    // Only what is named here is reset; coins, level, experience, mining speed and inventory carry
    // over. Health has to end above zero, or the next frame reports death again.
    health->currentHealth = health->maxHealth;
    energy->energy = energy->maxEnergy;
    tool->currentDurability = tool->maxDurability;
    miner->oreCount = 0;
    player.Checked().SetWorldPosition(_playerStart);
    if (auto* e = enemy.Get()) e->SetWorldPosition(_enemyStart);
    if (auto* walk = movement.Get()) walk->SetEnabled(true);
    // Cleared so that the next death is announced and stops the movement again.
    _deadShown = false;
    engine::Log::Info("Restarted: health, energy and the pick are whole again.");
}

std::string MiningDemoControls::StatusText() const {
    // Needs both the area and the player; with either one unset the answer is "-".
    const std::string inArea =
        area && player ? (area->IsWithinArea(player->WorldPosition()) ? "yes" : "no") : "-";
    return "Ore " + Show<Miner>(miner, [](const Miner& m) { return std::to_string(m.oreCount); }) +
           "   speed " +
           Show<Miner>(miner, [](const Miner& m) { return std::to_string(m.miningSpeed); }) +
           "   coins " +
           Show<ShopSystem>(shop,
                            [](const ShopSystem& s) { return std::to_string(s.playerCoins); }) +
           "\nHealth " +
           (PlayerDead() ? std::string("0 (dead: Enter restarts)")
                         : Show<HealthSystem>(health,
                                              [](const HealthSystem& h) {
                                                  // Reached only while alive, so a health below zero
                                                  // is not shown; the dead branch prints a fixed 0.
                                                  return std::to_string(h.currentHealth);
                                              })) +
           "   energy " +
           Show<EnergySystem>(energy,
                              [](const EnergySystem& e) { return std::to_string(e.energy); }) +
           "   tool " +
           Show<ToolDurability>(
               tool, [](const ToolDurability& t) { return std::to_string(t.currentDurability); }) +
           "\nLevel " +
           Show<LevelProgression>(level,
                                  [](const LevelProgression& l) {
                                      // Reads like "2 (45/100)": level 2 with 45 of the 100
                                      // experience needed.
                                      return std::to_string(l.level) + " (" +
                                             std::to_string(l.experience) + "/" +
                                             std::to_string(l.experienceToNextLevel) + ")";
                                  }) +
           "   weather " +
           Show<WeatherSystem>(weather, [](const WeatherSystem& w) { return w.currentWeather; }) +
           "   in mining area " + inArea;
}

}  // namespace app
