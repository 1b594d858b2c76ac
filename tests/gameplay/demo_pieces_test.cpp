// The demonstration scene's own pieces: the top-down map, the log panel and the scene check.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/animator.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/gameplay_scene_check.h"
#include "gameplay/light.h"
#include "gameplay/log_panel.h"
#include "gameplay/map_shape.h"
#include "gameplay/top_down_view.h"
#include "register_all_types.h"

namespace app::gameplay_testing {
namespace {

namespace fs = std::filesystem;

// Sets up a 600 by 600 map on a canvas, drawn at 10 map units to one world unit. The tests add
// shapes to the world, run a frame and then read the markers that the view has made as children of
// the map.
class MapTest : public GameplayTest {
  protected:
    MapTest() {
        canvas.Object().AddComponent<engine::Canvas>();
        map.SetSizeDelta({600, 600});
        map.Object().AddComponent<engine::Image>();
        view = &map.Object().AddComponent<TopDownView>();
        view->unitsPerWorldUnit = 10;
    }
    // The size of 2 by 1 world units becomes a marker of 20 by 10 at the fixture's scale, the
    // figure the tests compare with. Shapes are ordinary world objects, not children of the map;
    // their markers appear with the next frame.
    MapShape& Shape(const std::string& name, glm::vec3 position, int order = 0) {
        auto& o = Object(name);
        o.SetLocalPosition(position);
        auto& s = o.AddComponent<MapShape>();
        s.order = order;
        s.size = {2, 1};
        return s;
    }
    // Names come in child order, which is how the tests see which marker lies under which.
    // Children that are no longer live are left out, so a destroyed marker does not count.
    std::vector<std::string> MarkerNames() {
        std::vector<std::string> out;
        for (auto& c : map.Object().Children()) {
            if (c->IsLive()) out.push_back(c->Name());
        }
        return out;
    }
    // The marker must already exist, so a frame has to run between making a shape and asking for
    // its marker.
    engine::RectTransform& Marker(const std::string& name) {
        return *map.Object().Find(name)->GetComponent<engine::RectTransform>();
    }

    // Declared before map because members are initialised in this order and map's initialiser
    // takes the canvas object as its parent.
    engine::RectTransform& canvas = engine::CreateUiObject(Scene(), "View");
    engine::RectTransform& map = engine::CreateUiObject(Scene(), "Map", &canvas.Object());
    TopDownView* view = nullptr;
};

// The view looks straight down: world x and z become map x and y, and the height of 5 is dropped,
// so (1, 5, -2) lands at (10, -20). Markers are sorted by order, not by when they were made. Ore
// has order 0 like Rock, so it follows Rock but still goes before Player with its 3.
TEST_F(MapTest, MarkersFollowTheWorldFromAboveInOrder) {
    Shape("Player", {1, 5, -2}, 3);
    Shape("Rock", {0, 0, 0});
    Frame();
    EXPECT_EQ(MarkerNames(), (std::vector<std::string>{"Rock", "Player"}));
    EXPECT_EQ(Marker("Player").AnchoredPosition(), glm::vec2(10, -20)) << "x right, z up";
    EXPECT_EQ(Marker("Player").SizeDelta(), glm::vec2(20, 10));
    // Shapes made later (spawned ore) still go under the higher orders.
    Shape("Ore", {3, 0, 3});
    Frame();
    EXPECT_EQ(MarkerNames(), (std::vector<std::string>{"Rock", "Ore", "Player"}));
}

// Destroying a shape takes its marker away within two frames. A trigger on the shape's Animator is
// used up by the map, which widens the marker beyond its usual 20 for a moment. It is still wider
// 0.05 seconds in, and 0.4 seconds later it is back to 20 by 10.
TEST_F(MapTest, MarkersGoWithTheirShapesAndSwellOnATrigger) {
    auto& gem = Shape("Gem", {0, 0, 0});
    auto& player = Shape("Player", {0, 0, 0});
    auto& animator = player.Object().AddComponent<Animator>();
    Frame();
    Scene().Destroy(gem.Object());
    Frame();
    Frame();
    EXPECT_EQ(MarkerNames(), (std::vector<std::string>{"Player"}));
    animator.SetTrigger("Mine");
    Frame(0.05);
    EXPECT_GT(Marker("Player").SizeDelta().x, 20.0f);
    EXPECT_TRUE(animator.PendingTriggers().empty()) << "the map played it";
    Frames(4, 0.1);
    EXPECT_EQ(Marker("Player").SizeDelta(), glm::vec2(20, 10));
}

// Five shapes stand on one spot, and the area's centre is 1.5 world units below them, only 15 map
// units. Left where they belong, the labels would crowd each other, so the view has to move some
// of them.
TEST_F(MapTest, LabelsOfMarkersOnOnePlaceAreDrawnApart) {
    const char* names[] = {"Player", "Bat", "Gem", "Trader", "Gas vent"};
    int order = 0;
    for (const char* name : names) Shape(name, {1, 0, 1}, order++).label = name;
    Shape("Area", {1, 0, -0.5f}).label = "Mining area";
    Frame();
    std::vector<std::pair<std::string, engine::RectF>> plates;
    for (auto& c : map.Object().Children()) {
        if (auto* plate = c->Find("Label")) {
            plates.emplace_back(c->Name(),
                                plate->GetComponent<engine::RectTransform>()->ScreenRect());
        }
    }
    ASSERT_EQ(plates.size(), 6u);
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const auto& a = plates[i].second;
        EXPECT_GT(a.w, 0.0f);
        for (std::size_t j = i + 1; j < plates.size(); ++j) {
            const auto& b = plates[j].second;
            // Two rectangles are apart if one ends before the other begins on either axis. The
            // comparison allows equality, so plates that only touch at an edge pass.
            const bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << plates[i].first << " and " << plates[j].first;
        }
    }
    // The marker on top keeps the place under itself.
    const auto player =
        Marker("Player").Object().Find("Label")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(player->AnchoredPosition().x, 0.0f);
    EXPECT_LT(player->AnchoredPosition().y, 0.0f);
}

// With a white day and a black night, the red channel reads directly as the share of daylight. A
// light turned 90 degrees about x points straight down and gives 1, a level one gives 0.5 and one
// pointing up at 270 gives 0, which fits (1 + sin angle) / 2.
TEST_F(MapTest, BackgroundFollowsTheSun) {
    auto& sun = Object("Sun").AddComponent<Light>();
    view->dayColor = {1, 1, 1, 1};
    view->nightColor = {0, 0, 0, 1};
    auto* background = map.Object().GetComponent<engine::Image>();
    struct Case {
        float angle;
        float brightness;
    };
    for (const Case c : {Case{90, 1.0f}, Case{0, 0.5f}, Case{270, 0.0f}}) {
        sun.Object().SetLocalRotation(glm::angleAxis(glm::radians(c.angle), glm::vec3(1, 0, 0)));
        Frame();
        EXPECT_NEAR(background->GetColor().r, c.brightness, 1e-4f) << c.angle;
    }
}

// Five lines are logged and the screenshot one is dropped by its prefix. Of the four that remain,
// the panel keeps the newest two, and the error is marked with a leading "! ".
TEST_F(GameplayTest, LogPanelShowsTheNewestLinesWithoutTheHiddenOnes) {
    auto& o = engine::CreateUiObject(Scene(), "Log").Object();
    auto& text = o.AddComponent<engine::Text>();
    auto& panel = o.AddComponent<LogPanel>();
    panel.lineCount = 2;
    panel.hiddenPrefixes = {"screenshot "};
    panel.OnCreate();  // again, with the fields set
    for (const char* line : {"Ore mined: 1", "screenshot a.png", "Ore mined: 2", "Game saved."}) {
        engine::Log::Info(line);
    }
    engine::Log::Error("Tool is broken!");
    Frame();
    EXPECT_EQ(text.GetText(), "Game saved.\n! Tool is broken!");
    // Text put in from outside acts as a probe: it would be overwritten if the panel wrote its
    // lines on a frame without new log entries.
    text.SetText("untouched");
    Frame();
    EXPECT_EQ(text.GetText(), "untouched") << "nothing new, nothing written";
}

// When shown prefixes are given, a line must match one of them, which drops "Ore mined: 1" and
// "Tool used.". Hidden prefixes win over shown ones: "Refused: quietly" matches both lists and is
// left out. That leaves two lines, in the order they were logged.
TEST_F(GameplayTest, ANoticePanelShowsOnlyItsLines) {
    auto& o = engine::CreateUiObject(Scene(), "Notice").Object();
    auto& text = o.AddComponent<engine::Text>();
    auto& panel = o.AddComponent<LogPanel>();
    panel.lineCount = 2;
    panel.shownPrefixes = {"Refused: ", "Event Triggered: "};
    panel.hiddenPrefixes = {"Refused: quietly"};
    panel.OnCreate();
    for (const char* line : {"Refused: no energy", "Ore mined: 1", "Event Triggered: Cave-in",
                             "Refused: quietly", "Tool used."}) {
        engine::Log::Info(line);
    }
    Frame();
    EXPECT_EQ(text.GetText(), "Refused: no energy\nEvent Triggered: Cave-in");
}

class SceneCheckTest : public ::testing::Test {
  protected:
    SceneCheckTest() { RegisterAllTypes(registry); }
    ~SceneCheckTest() override { fs::remove_all(root); }
    // The process id keeps test processes running side by side out of each other's folder. Only a
    // test that needs the folder creates it; removing one that was never made is no error.
    fs::path root = fs::temp_directory_path() / ("gameplay-check-" + std::to_string(::getpid()));
    engine::TypeRegistry registry;
};

TEST_F(SceneCheckTest, ShippedSceneIsValid) {
    engine::AssetLibrary assets(ADDON_SOURCE_ASSETS, registry);
    // Compared with an empty list, rather than tested for emptiness, so that a failure prints the
    // messages themselves.
    EXPECT_EQ(CheckGameplayScenes(assets), std::vector<std::string>{});
}

// The valid scene beside the broken one must add no message, hence exactly one error. It has to
// name both the file and the field, so that an author can find the bad value.
TEST_F(SceneCheckTest, BadSceneIsNamedWithFileAndField) {
    fs::create_directories(root / "gameplay");
    // The stream is a temporary, so it is closed and its text written out at the end of the
    // statement, before the check reads the folder.
    std::ofstream(root / "gameplay/broken.json")
        << R"({"name": "Broken", "components": [{"type": "OreSpawner", "oreTemplate": "none.json"}]})";
    std::ofstream(root / "gameplay/ok.json") << R"({"name": "Fine"})";
    engine::AssetLibrary assets(root.string(), registry);
    const auto errors = CheckGameplayScenes(assets);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gameplay/broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("oreTemplate"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace app::gameplay_testing
