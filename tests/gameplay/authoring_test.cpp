// Authored scenes carry the behaviours: every type is registered with its fields and defaults.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "gameplay/achievement_system.h"
#include "gameplay/bonus_pickup.h"
#include "gameplay/day_night_cycle.h"
#include "gameplay/enemy_ai.h"
#include "gameplay/energy_system.h"
#include "gameplay/game_save_system.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/health_system.h"
#include "gameplay/inventory.h"
#include "gameplay/level_progression.h"
#include "gameplay/light.h"
#include "gameplay/miner.h"
#include "gameplay/mining_animation.h"
#include "gameplay/mining_area_restriction.h"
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
#include "gameplay/upgrade_system.h"
#include "gameplay/weather_system.h"
#include "register_all_types.h"

namespace app::gameplay_testing {
namespace {

namespace fs = std::filesystem;

// Used by two tests: each name must be registered, and all of them together are put on one bare
// object. Light, Animator and AudioSource have to stay out of this list, because the defaults test
// expects an object without them.
const char* const kBehaviours[] = {"AchievementSystem",
                                   "BonusPickup",
                                   "DayNightCycle",
                                   "EnemyAI",
                                   "EnergySystem",
                                   "GameSaveSystem",
                                   "HealthSystem",
                                   "Inventory",
                                   "LevelProgression",
                                   "Miner",
                                   "MiningAnimation",
                                   "MiningAreaRestriction",
                                   "MiningEfficiencyBoost",
                                   "MiningHazard",
                                   "NPCInteraction",
                                   "OreSeller",
                                   "OreSpawner",
                                   "PlayerMovement",
                                   "RandomEventSystem",
                                   "ResourceManager",
                                   "ShopSystem",
                                   "SoundManager",
                                   "ToolDurability",
                                   "UpgradeSystem",
                                   "WeatherSystem"};

// Gives each test its own asset folder on disk, a registry with the application's types, and the
// two libraries that read from them. A test writes JSON with Write, turns it into scene objects
// with Build, and calls Frame when it wants the components to do the work of their first frame.
class AuthoringTest : public GameplayTest {
  protected:
    AuthoringTest() {
        // The order counts: the folders and the sound are in place before the libraries are made,
        // and types and audio support are registered before a test loads a template that needs
        // them.
        RegisterAllTypes(registry);
        fs::create_directories(root / "templates");
        fs::create_directories(root / "sounds");
        // mine.json below refers to sounds/hit.wav, so a sound from the source assets is copied
        // under that name.
        fs::copy_file(fs::path(ADDON_SOURCE_ASSETS) / "sounds/click1.wav", root / "sounds/hit.wav");
        assets = std::make_unique<engine::AssetLibrary>(root.string(), registry);
        engine::RegisterAudioAssets(*assets);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
    }
    // The body runs before the members are destroyed, so the folder is already gone while the
    // libraries still exist.
    ~AuthoringTest() override { fs::remove_all(root); }

    // Paths are relative to the templates folder. The temporary stream closes when the statement
    // ends, so the file is complete by the time it is loaded.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / "templates" / path) << text;
    }
    engine::SceneObject& Build(const std::string& path) {
        // The template is fetched before Instantiate starts, so one that cannot be loaded stops
        // the test before an object is made from it.
        return engine::Instantiate(Scene(), templates->Get(path));
    }

    // The process id separates test programs running at the same time, and the test name separates
    // the tests within one program. GoogleTest sets the current test info before it constructs the
    // fixture, so it can be read in this initializer.
    fs::path root = fs::temp_directory_path() /
                    ("gameplay-authoring-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::TypeRegistry registry;
    // Held by pointer so that the constructor can create the folders first; plain members would be
    // built before its body runs. With this order of declaration, templates is destroyed before
    // the assets it uses, and assets before the registry.
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
};

TEST_F(AuthoringTest, EveryBehaviourIsRegistered) {
    for (const char* name : kBehaviours) EXPECT_NE(registry.FindComponent(name), nullptr) << name;
}

TEST_F(AuthoringTest, DefaultsHoldWhenNothingIsAuthored) {
    // Joins one entry per name, with a comma before each but the first: {"type":
    // "AchievementSystem"},{"type": "BonusPickup"} and so on. The entries set no fields, so the
    // values found below come from the components themselves.
    std::string components;
    for (const char* name : kBehaviours) {
        if (!components.empty()) components += ",";
        components += std::string(R"({"type": ")") + name + "\"}";
    }
    Write("bare.json", R"({"name": "Bare", "components": [)" + components + "]}");
    auto& o = Build("bare.json");
    // Read before the first frame, because these are the values an object has straight after it is
    // built. What the frame fills in is checked separately further down.
    EXPECT_EQ(o.GetComponent<DayNightCycle>()->dayLength, 30.0f);
    EXPECT_EQ(o.GetComponent<EnemyAI>()->speed, 2.0f);
    EXPECT_EQ(o.GetComponent<EnergySystem>()->maxEnergy, 100);
    EXPECT_EQ(o.GetComponent<EnergySystem>()->energyCostPerMine, 10);
    EXPECT_EQ(o.GetComponent<HealthSystem>()->maxHealth, 100);
    EXPECT_EQ(o.GetComponent<Inventory>()->maxSlots, 10);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->level, 1);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->experience, 0);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->experienceToNextLevel, 100);
    EXPECT_EQ(o.GetComponent<Miner>()->oreCount, 0);
    EXPECT_EQ(o.GetComponent<Miner>()->miningSpeed, 1);
    EXPECT_EQ(o.GetComponent<MiningEfficiencyBoost>()->boostDuration, 10.0f);
    EXPECT_EQ(o.GetComponent<MiningHazard>()->damage, 10);
    EXPECT_EQ(o.GetComponent<OreSeller>()->orePrice, 5);
    EXPECT_EQ(o.GetComponent<OreSpawner>()->spawnCount, 5);
    EXPECT_EQ(o.GetComponent<PlayerMovement>()->speed, 5.0f);
    EXPECT_EQ(o.GetComponent<ResourceManager>()->wood, 0);
    EXPECT_EQ(o.GetComponent<ShopSystem>()->playerCoins, 0);
    EXPECT_EQ(o.GetComponent<ToolDurability>()->maxDurability, 100);
    EXPECT_EQ(o.GetComponent<UpgradeSystem>()->upgradeCost, 10);
    EXPECT_EQ(o.GetComponent<UpgradeSystem>()->miningSpeedBonus, 1);
    // The first frame fills what is made then.
    Frame();
    // The limits carry over into the running values: a maxEnergy of 100 gives an energy of 100,
    // and a maxSlots of 10 gives ten slots holding 0.
    EXPECT_EQ(o.GetComponent<EnergySystem>()->energy, 100);
    EXPECT_EQ(o.GetComponent<HealthSystem>()->currentHealth, 100);
    EXPECT_EQ(o.GetComponent<ToolDurability>()->currentDurability, 100);
    EXPECT_EQ(o.GetComponent<Inventory>()->items, std::vector<std::int32_t>(10, 0));
    // The template names no miner for these three components; each ends up with the Miner on its
    // own object.
    EXPECT_EQ(o.GetComponent<UpgradeSystem>()->miner.Get(), o.GetComponent<Miner>());
    EXPECT_EQ(o.GetComponent<OreSeller>()->miner.Get(), o.GetComponent<Miner>());
    EXPECT_EQ(o.GetComponent<MiningEfficiencyBoost>()->miner.Get(), o.GetComponent<Miner>());
    // No light, controller or sound player on it; the spawner has no template.
    EXPECT_FALSE(o.GetComponent<DayNightCycle>()->sun);
    EXPECT_FALSE(o.GetComponent<MiningAnimation>()->animator);
    EXPECT_FALSE(o.GetComponent<SoundManager>()->audioSource);
}

TEST_F(AuthoringTest, AuthoredFieldsReachTheComponents) {
    // Has to exist before mine.json is loaded, because a reference to a missing template is
    // refused, as the last test shows.
    Write("ore.json", R"({"name": "Ore"})");
    // Where the test above checks a default, the value here differs from it, so a field that was
    // not read would show. The spawnCount of 0 asks for no ore in the frame run below, and Fog is
    // the only weather state, so the outcome of that frame does not depend on chance.
    Write("mine.json", R"({
      "name": "Mine",
      "components": [
        {"type": "AchievementSystem", "achievements": ["First Ore", "Rich"]},
        {"type": "BonusPickup", "bonusType": "Gem"},
        {"type": "DayNightCycle", "dayLength": 12.5},
        {"type": "EnergySystem", "maxEnergy": 50, "energyCostPerMine": 5},
        {"type": "HealthSystem", "maxHealth": 30},
        {"type": "Inventory", "maxSlots": 4},
        {"type": "LevelProgression", "level": 3, "experience": 20, "experienceToNextLevel": 200},
        {"type": "Miner", "oreCount": 7, "miningSpeed": 2},
        {"type": "MiningAreaRestriction", "center": [1, 2, 3], "radius": 4.5},
        {"type": "MiningEfficiencyBoost", "boostDuration": 3},
        {"type": "MiningHazard", "damage": 25, "hazardType": "Lava"},
        {"type": "NPCInteraction", "npcName": "Greta"},
        {"type": "OreSeller", "orePrice": 9},
        {"type": "OreSpawner", "oreTemplate": "ore.json", "spawnCount": 0, "spawnArea": [5, 0, 6]},
        {"type": "PlayerMovement", "speed": 7},
        {"type": "RandomEventSystem", "events": ["Bats"]},
        {"type": "ResourceManager", "wood": 4, "stone": 6},
        {"type": "ShopSystem", "playerCoins": 90},
        {"type": "AudioSource"},
        {"type": "SoundManager", "soundEffects": ["sounds/hit.wav", null]},
        {"type": "ToolDurability", "maxDurability": 3},
        {"type": "UpgradeSystem", "upgradeCost": 15, "miningSpeedBonus": 4},
        {"type": "WeatherSystem", "weatherStates": ["Fog"], "currentWeather": "Clear"},
        {"type": "GameSaveSystem"}, {"type": "MiningAnimation"}, {"type": "Animator"},
        {"type": "Light", "intensity": 0.5}
      ],
      "children": [
        {"name": "Enemy", "components": [{"type": "EnemyAI", "target": ".", "speed": 1.5}]}
      ]
    })");
    auto& o = Build("mine.json");
    EXPECT_EQ(o.GetComponent<AchievementSystem>()->achievements,
              (std::vector<std::string>{"First Ore", "Rich"}));
    EXPECT_EQ(o.GetComponent<BonusPickup>()->bonusType, "Gem");
    EXPECT_EQ(o.GetComponent<DayNightCycle>()->dayLength, 12.5f);
    EXPECT_EQ(o.GetComponent<EnergySystem>()->maxEnergy, 50);
    EXPECT_EQ(o.GetComponent<EnergySystem>()->energyCostPerMine, 5);
    EXPECT_EQ(o.GetComponent<HealthSystem>()->maxHealth, 30);
    EXPECT_EQ(o.GetComponent<Inventory>()->maxSlots, 4);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->level, 3);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->experience, 20);
    EXPECT_EQ(o.GetComponent<LevelProgression>()->experienceToNextLevel, 200);
    EXPECT_EQ(o.GetComponent<Miner>()->oreCount, 7);
    EXPECT_EQ(o.GetComponent<Miner>()->miningSpeed, 2);
    EXPECT_EQ(o.GetComponent<MiningAreaRestriction>()->center, glm::vec3(1, 2, 3));
    EXPECT_EQ(o.GetComponent<MiningAreaRestriction>()->radius, 4.5f);
    EXPECT_EQ(o.GetComponent<MiningEfficiencyBoost>()->boostDuration, 3.0f);
    EXPECT_EQ(o.GetComponent<MiningHazard>()->damage, 25);
    EXPECT_EQ(o.GetComponent<MiningHazard>()->hazardType, "Lava");
    EXPECT_EQ(o.GetComponent<NPCInteraction>()->npcName, "Greta");
    EXPECT_EQ(o.GetComponent<OreSeller>()->orePrice, 9);
    // Checks the reference by the path it was authored with; no ore object is needed for that.
    EXPECT_EQ(o.GetComponent<OreSpawner>()->oreTemplate.Path(), "ore.json");
    EXPECT_EQ(o.GetComponent<OreSpawner>()->spawnArea, glm::vec3(5, 0, 6));
    EXPECT_EQ(o.GetComponent<PlayerMovement>()->speed, 7.0f);
    EXPECT_EQ(o.GetComponent<RandomEventSystem>()->events, std::vector<std::string>{"Bats"});
    EXPECT_EQ(o.GetComponent<ResourceManager>()->stone, 6);
    EXPECT_EQ(o.GetComponent<ShopSystem>()->playerCoins, 90);
    // Asserted and not merely expected, because the next line reads the second element. The null
    // in the template keeps its place, so two entries stay two.
    ASSERT_EQ(o.GetComponent<SoundManager>()->soundEffects.size(), 2u);
    EXPECT_EQ(o.GetComponent<SoundManager>()->soundEffects[1], nullptr);
    EXPECT_EQ(o.GetComponent<ToolDurability>()->maxDurability, 3);
    EXPECT_EQ(o.GetComponent<UpgradeSystem>()->upgradeCost, 15);
    EXPECT_EQ(o.GetComponent<UpgradeSystem>()->miningSpeedBonus, 4);
    // The authored value holds until the first frame, which replaces it with the only entry of
    // weatherStates.
    EXPECT_EQ(o.GetComponent<WeatherSystem>()->currentWeather, "Clear");
    auto* enemy = o.Find("Enemy")->GetComponent<EnemyAI>();
    // The path "." leads to the template's root, not to the Enemy child that carries the
    // component.
    EXPECT_EQ(enemy->target.Get(), &o);
    EXPECT_EQ(enemy->speed, 1.5f);
    Frame();
    EXPECT_EQ(o.GetComponent<WeatherSystem>()->currentWeather, "Fog");
    // These references are not authored either. They are set after the frame because this object
    // has an Animator, an AudioSource and a Light, which the bare object lacks.
    EXPECT_TRUE(o.GetComponent<MiningAnimation>()->animator);
    EXPECT_TRUE(o.GetComponent<SoundManager>()->audioSource);
    EXPECT_EQ(o.GetComponent<DayNightCycle>()->sun.Get(), o.GetComponent<Light>());
    // The message is built only when the check fails, and then the list has at least one entry, so
    // front() is valid there.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AuthoringTest, BadFieldsAreNamedWithTheirFile) {
    // Pairs a faulty component with the text its error must contain, which is the name of the
    // field at fault.
    struct Case {
        const char* component;
        const char* fragment;
    };
    // In order: a field name in the wrong case, text in place of a number, a number above
    // 2147483647, the largest signed 32-bit integer, a template file that does not exist, and an
    // object path that matches nothing.
    const Case cases[] = {
        {R"({"type": "Miner", "orecount": 1})", "orecount"},
        {R"({"type": "Miner", "miningSpeed": "fast"})", "miningSpeed"},
        {R"({"type": "EnergySystem", "maxEnergy": 3000000000})", "maxEnergy"},
        {R"({"type": "OreSpawner", "oreTemplate": "missing.json"})", "oreTemplate"},
        {R"({"type": "EnemyAI", "target": "Nobody"})", "target"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case gets its own file, bad0.json to bad4.json, so the file name found in the
        // message can only be that of the current case.
        const std::string file = "bad" + std::to_string(i++) + ".json";
        Write(file, std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        try {
            (void)templates->Load(file);
            // Reached only if Load did not throw. The failure is recorded and the loop goes on, so
            // one run covers the remaining cases too. An exception of another type is not caught
            // here and ends the test.
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const engine::TemplateError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace app::gameplay_testing
