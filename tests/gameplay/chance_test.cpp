// What is left to chance: random events, the weather and where ore appears.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/random_source.h"
#include "engine/assets.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/ore_spawner.h"
#include "gameplay/random_event_system.h"
#include "gameplay/weather_system.h"
#include "register_all_types.h"

namespace app::gameplay_testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using ChanceTest = GameplayTest;

// The scripted source hands out its ints in order and records each request. The bounds asked for
// are 0 and the list size, so the upper end is exclusive: with three entries the draws 2, 0, 1
// give Bats, Cave-in, Gold Rush.
TEST_F(ChanceTest, EventIsPickedFromTheWholeList) {
    auto& events = Object("Events").AddComponent<RandomEventSystem>();
    events.events = {"Cave-in", "Gold Rush", "Bats"};
    events.SetRandomSource(random);
    random.ints = {2, 0, 1};
    for (int i = 0; i < 3; ++i) events.TriggerEvent();
    EXPECT_EQ(random.calls, (Lines{"int 0 3", "int 0 3", "int 0 3"}));
    EXPECT_EQ(Info(), (Lines{"Event Triggered: Bats", "Event Triggered: Cave-in",
                             "Event Triggered: Gold Rush"}));
}

// With no entries there is no valid index, so the empty list has to be noticed before a number is
// drawn. The untouched call record proves that order.
TEST_F(ChanceTest, EventFromAnEmptyListDoesNothing) {
    auto& events = Object("Events").AddComponent<RandomEventSystem>();
    events.SetRandomSource(random);
    events.TriggerEvent();
    EXPECT_TRUE(random.calls.empty());
    EXPECT_TRUE(Info().empty());
    EXPECT_TRUE(errors.empty());
}

// The first pick waits for the first frame rather than happening in AddComponent, which leaves
// room to set the states and the source. Draw 1 then gives Rain and draw 2 gives Fog.
TEST_F(ChanceTest, WeatherIsChosenOnTheFirstFrameAndOnEveryChange) {
    auto& weather = Object("Sky").AddComponent<WeatherSystem>();
    weather.weatherStates = {"Sunny", "Rain", "Fog"};
    weather.SetRandomSource(random);
    random.ints = {1, 2};
    EXPECT_TRUE(Info().empty()) << "nothing before the first frame";
    Frame();
    EXPECT_EQ(weather.currentWeather, "Rain");
    // Idle frames must not draw. One extra pick here would show up as a third entry in the call
    // record.
    Frames(3);
    weather.ChangeWeather();
    EXPECT_EQ(weather.currentWeather, "Fog");
    EXPECT_EQ(random.calls, (Lines{"int 0 3", "int 0 3"}));
    EXPECT_EQ(Info(), (Lines{"Weather changed to: Rain", "Weather changed to: Fog"}));
}

// An empty state list must leave the authored value alone, both on the first frame and on an
// explicit change.
TEST_F(ChanceTest, WeatherWithNoStatesStaysAsAuthoredAndSilent) {
    auto& weather = Object("Sky").AddComponent<WeatherSystem>();
    weather.currentWeather = "Clear";
    weather.SetRandomSource(random);
    Frame();
    weather.ChangeWeather();
    EXPECT_EQ(weather.currentWeather, "Clear");
    EXPECT_TRUE(random.calls.empty());
    EXPECT_TRUE(Info().empty());
}

// Neither component is given a source by hand here. The binding must exist before Inject, and
// Inject must run before Frame, because the first frame already draws. Both components share one
// queue, so the weather takes the first 1 and the event the second.
TEST_F(ChanceTest, TheSourceComesFromTheContainer) {
    container.Bind<RandomSource>(random);
    auto& o = Object("Sky");
    auto& weather = o.AddComponent<WeatherSystem>();
    weather.weatherStates = {"Sunny", "Rain"};
    auto& events = o.AddComponent<RandomEventSystem>();
    events.events = {"Bats", "Gold Rush"};
    container.Inject(o);
    random.ints = {1, 1};
    Frame();
    events.TriggerEvent();
    EXPECT_EQ(Info(), (Lines{"Weather changed to: Rain", "Event Triggered: Gold Rush"}));
}

// Ore templates in a temporary asset folder.
class SpawnerTest : public GameplayTest {
  protected:
    // The types are registered and the file is written before the template is fetched. The spawner
    // already exists at this point, since member initialisers run before the constructor body.
    SpawnerTest() {
        RegisterAllTypes(registry);
        fs::create_directories(root / "templates");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Get reads it. The 45 degree rotation lets a test tell an ore that kept the
        // template's rotation from one that did not.
        std::ofstream(root / "templates/ore.json")
            << R"({"name": "Ore", "rotation": [0, 45, 0], "components": [{"type": "BoxCollider"}]})";
        assets = std::make_unique<engine::AssetLibrary>(root.string(), registry);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
        spawner.oreTemplate = templates->Get("ore.json");
        // These are half extents: 4 means x runs from -4 to 4, and 0 keeps y flat.
        spawner.spawnArea = {4, 0, 2};
        spawner.SetRandomSource(random);
    }
    ~SpawnerTest() override { fs::remove_all(root); }

    // Looks only at scene roots, so an ore parented to the spawner would not be counted. The
    // pointers are borrowed from the scene.
    std::vector<engine::SceneObject*> Ores() {
        std::vector<engine::SceneObject*> out;
        for (auto& r : Scene().Roots()) {
            if (r->Name() == "Ore" && r->IsLive()) out.push_back(r.get());
        }
        return out;
    }

    // Process id and test name keep parallel runs apart, which matters because the destructor
    // deletes the whole folder.
    fs::path root = fs::temp_directory_path() /
                    ("gameplay-spawner-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declaration order counts: the asset library is built on the registry and the template
    // library on the assets, so destruction in reverse order removes the dependents first.
    engine::TypeRegistry registry;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    engine::SceneObject& holder = Object("Spawner");
    OreSpawner& spawner = holder.AddComponent<OreSpawner>();
};

TEST_F(SpawnerTest, FirstFrameSpawnsTheCountAsRootsWithoutRotation) {
    holder.SetLocalPosition({100, 0, 100});  // the area is about the world origin
    spawner.spawnCount = 3;
    // Three floats per ore, nine in all: the first ore takes -4, 0, 2. The first two ores sit on
    // the ends of the x and z ranges.
    random.floats = {-4, 0, 2, 4, 0, -2, 1.5f, 0, 0.25f};
    Frame();
    const auto ores = Ores();
    ASSERT_EQ(ores.size(), 3u);
    const glm::vec3 expected[] = {{-4, 0, 2}, {4, 0, -2}, {1.5f, 0, 0.25f}};
    for (std::size_t i = 0; i < ores.size(); ++i) {
        EXPECT_EQ(ores[i]->Parent(), nullptr);
        EXPECT_EQ(ores[i]->WorldPosition(), expected[i]) << i;
        EXPECT_EQ(ores[i]->LocalRotation(), glm::quat(1, 0, 0, 0)) << i;
    }
    // Each coordinate from its own closed range, x then y then z.
    EXPECT_EQ(random.calls.front(), "float -4 4");
    // The lower bound is the negated extent, and negating 0 gives a negative zero that prints as
    // "-0". The flat axis is still drawn, so each ore uses three numbers.
    EXPECT_EQ(random.calls[1], "float -0 0");
    EXPECT_EQ(random.calls[2], "float -2 2");
    Frames(2);
    EXPECT_EQ(Ores().size(), 3u) << "only on the first frame";
    // A direct call adds a single ore, whatever spawnCount says.
    spawner.SpawnOre();
    EXPECT_EQ(Ores().size(), 4u);
}

TEST_F(SpawnerTest, RealDrawsStayInsideTheAreaEndsIncluded) {
    // The fixed seed makes the 300 positions the same on every run.
    MersenneRandomSource seeded(7);
    spawner.SetRandomSource(seeded);
    spawner.spawnCount = 300;
    spawner.spawnArea = {3, 1, -2};  // a negative extent spans the same range
    Frame();
    const auto ores = Ores();
    ASSERT_EQ(ores.size(), 300u);
    // The starting values lie far outside the area, so the first ore replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto* ore : ores) {
        const glm::vec3 p = ore->WorldPosition();
        EXPECT_LE(std::abs(p.x), 3.0f);
        EXPECT_LE(std::abs(p.y), 1.0f);
        EXPECT_LE(std::abs(p.z), 2.0f);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Spread over the whole box, not bunched on one side.
    EXPECT_LT(lo.x, -2.5f);
    // Reaching the outer half unit is a loose demand: one x draw in twelve lands above 2.5, so
    // missing it 300 times is next to impossible.
    EXPECT_GT(hi.x, 2.5f);
    EXPECT_LT(lo.z, -1.5f);
    EXPECT_GT(hi.z, 1.5f);
}

TEST_F(SpawnerTest, NoCountSpawnsNothing) {
    spawner.spawnCount = -2;
    Frame();
    EXPECT_TRUE(Ores().empty());
    EXPECT_TRUE(errors.empty());
}

// Each attempt adds its own report: one from the first frame, one from the direct call, hence a
// running total of 2.
TEST_F(SpawnerTest, MissingTemplateIsReportedOnceAndSpawnsNothing) {
    spawner.oreTemplate = {};
    Frame();
    EXPECT_TRUE(Ores().empty());
    EXPECT_EQ(NullReferences(errors), 1);
    spawner.SpawnOre();
    EXPECT_EQ(NullReferences(errors), 2);
}

}  // namespace
}  // namespace app::gameplay_testing
