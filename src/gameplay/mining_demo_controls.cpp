#include "gameplay/mining_demo_controls.h"

#include <functional>
#include <utility>

#include "common/wiring.h"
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
#include "gameplay/random_event_system.h"
#include "gameplay/resource_manager.h"
#include "gameplay/shop_system.h"
#include "gameplay/sound_manager.h"
#include "gameplay/tool_durability.h"
#include "gameplay/upgrade_system.h"
#include "gameplay/weather_system.h"

namespace app {

namespace {

template <class T>
std::string Show(const engine::Ref<T>& ref, const std::function<std::string(const T&)>& read) {
    const T* target = ref.Get();
    return target ? read(*target) : "-";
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
        .Field("status", &MiningDemoControls::status)
        .Field("itemCost", &MiningDemoControls::itemCost)
        .Field("experiencePerSwing", &MiningDemoControls::experiencePerSwing);
}

void MiningDemoControls::OnFrame() {
    HandleKeys();
    if (auto* text = status.Get()) {
        std::string line = StatusText();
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
    const std::pair<Key, std::function<void()>> bindings[] = {
        {Key::Space,
         [&] {
             animation->PlayMiningAnimation();
             energy->UseEnergy();
             tool->UseTool();
             sound->PlaySound(0);
             level->GainExperience(experiencePerSwing);
         }},
        {Key::E,
         [&] {
             // The first sale earns the first achievement.
             if (miner->oreCount > 0) achievements->UnlockAchievement(0);
             seller->SellOre();
         }},
        {Key::U, [&] { upgrade->UpgradeMiningSpeed(); }},
        {Key::B, [&] { boost->ActivateBoost(); }},
        {Key::P, [&] { shop->BuyItem(itemCost); }},
        {Key::K, [&] { save->SaveGame(); }},
        {Key::L, [&] { save->LoadGame(); }},
        {Key::T, [&] { npc->Interact(); }},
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

std::string MiningDemoControls::StatusText() const {
    const std::string inArea =
        area && player ? (area->IsWithinArea(player->WorldPosition()) ? "yes" : "no") : "-";
    return "Ore " + Show<Miner>(miner, [](const Miner& m) { return std::to_string(m.oreCount); }) +
           "   speed " +
           Show<Miner>(miner, [](const Miner& m) { return std::to_string(m.miningSpeed); }) +
           "   coins " +
           Show<ShopSystem>(shop,
                            [](const ShopSystem& s) { return std::to_string(s.playerCoins); }) +
           "\nHealth " +
           Show<HealthSystem>(
               health, [](const HealthSystem& h) { return std::to_string(h.currentHealth); }) +
           "   energy " +
           Show<EnergySystem>(energy,
                              [](const EnergySystem& e) { return std::to_string(e.energy); }) +
           "   tool " +
           Show<ToolDurability>(
               tool, [](const ToolDurability& t) { return std::to_string(t.currentDurability); }) +
           "\nLevel " +
           Show<LevelProgression>(level,
                                  [](const LevelProgression& l) {
                                      return std::to_string(l.level) + " (" +
                                             std::to_string(l.experience) + "/" +
                                             std::to_string(l.experienceToNextLevel) + ")";
                                  }) +
           "   weather " +
           Show<WeatherSystem>(weather, [](const WeatherSystem& w) { return w.currentWeather; }) +
           "   in mining area " + inArea;
}

}  // namespace app
