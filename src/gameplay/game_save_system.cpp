/*
 * Copies one number, the coin count, between the first shop in the scene and the settings store.
 * The store comes from the container or from code, and both saving and loading look up the shop
 * anew.
 */
#include "gameplay/game_save_system.h"

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "gameplay/shop_system.h"

namespace app {

namespace {

ShopSystem& FirstShop(engine::Scene& scene) {
    ShopSystem* shop = scene.FindFirst<ShopSystem>();
    if (!shop) throw engine::NullReferenceError("GameSaveSystem found no ShopSystem in the scene");
    return *shop;
}

}  // namespace

void GameSaveSystem::Inject(engine::Container& container) {
    // A container without a store leaves one set earlier in place.
    if (auto* settings = container.TryResolve<platform::SettingsStore>()) _settings = settings;
}

void GameSaveSystem::SaveGame() {
    ReportEscapes([&] {
        platform::SettingsStore& settings = Injected(_settings, "GameSaveSystem");
        // The shop is looked up before SetInt runs, so a scene without a shop throws and leaves
        // the stored coins untouched.
        settings.SetInt(PlayerCoinsKey, FirstShop(GetScene()).playerCoins);
        engine::Log::Info("Game saved.");
    });
}

void GameSaveSystem::LoadGame() {
    ReportEscapes([&] {
        platform::SettingsStore& settings = Injected(_settings, "GameSaveSystem");
        // Tested before the shop lookup, so a missing save is reported even in a scene without a
        // shop.
        if (!settings.HasKey(PlayerCoinsKey)) {
            engine::Log::Info("No save data found.");
            return;
        }
        ShopSystem& shop = FirstShop(GetScene());
        // A value that is not an integer (written by something else) leaves the coins as
        // they are rather than zeroing them.
        shop.playerCoins = settings.GetInt(PlayerCoinsKey, shop.playerCoins);
        engine::Log::Info("Game loaded.");
    });
}

}  // namespace app
