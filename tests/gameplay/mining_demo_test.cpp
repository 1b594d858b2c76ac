// The shipped demonstration scene on the manual clock: what its controls allow and refuse,
// death and restart, the map's edge, its labels and its weather.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/energy_system.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/health_system.h"
#include "gameplay/level_progression.h"
#include "gameplay/miner.h"
#include "gameplay/mining_demo_controls.h"
#include "gameplay/player_movement.h"
#include "gameplay/weather_system.h"
#include "gameplay/weather_tint.h"
#include "register_all_types.h"

namespace app::gameplay_testing {
namespace {

using engine::Key;

// Loads mining.json into the fixture's scene, runs one frame and keeps pointers to the player's
// components, so a test can press keys or set fields and then read the outcome from the
// components, the log, the notice or the map. Paths go through Find, which looks below the scene's
// "Mining" root.
class MiningDemoTest : public GameplayTest {
  protected:
    MiningDemoTest() {
        // The registry is filled before the template is read, since the asset library that serves
        // the template was built on this registry.
        RegisterAllTypes(registry);
        engine::RegisterAudioAssets(assets);
        engine::SceneContext(container).Load(Scene(), templates.Get("mining.json"));
        // The components are looked up after a first frame, so each test starts from a scene that
        // is already running.
        Frame();
        controls = Scene().FindFirst<MiningDemoControls>();
        player = &Find("Player");
        energy = player->GetComponent<EnergySystem>();
        health = player->GetComponent<HealthSystem>();
        miner = player->GetComponent<Miner>();
        level = player->GetComponent<LevelProgression>();
        // Loading and the first frame can log lines, the choice of weather among them. They are
        // dropped here because some tests compare the whole log with an exact list.
        ClearLog();
    }

    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* o = Scene().Find("Mining/" + path);
        // Throws instead of returning null, so a renamed or missing object fails the test with its
        // path in the message.
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    std::string Notice() { return Find("View/Notice").GetComponent<engine::Text>()->GetText(); }
    // Moves the player at once, without walking, then runs a frame so that whatever follows the
    // position is up to date before the next key.
    void Place(glm::vec3 at) {
        player->SetWorldPosition(at);
        Frame();
    }
    bool Logged(const std::string& line) {
        const auto lines = Info();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int OreLumps() {
        int n = 0;
        // A live object tagged "Ore" adds 1 and any other adds 0. The IsLive test keeps a lump
        // that is already on its way out from being counted beside its replacement.
        Scene().Visit([&](engine::SceneObject& o) { n += o.IsLive() && o.Tag() == "Ore"; }, false);
        return n;
    }
    // The map's label plates as drawn, by the name of their marker.
    std::vector<std::pair<std::string, engine::RectF>> LabelRects() {
        std::vector<std::pair<std::string, engine::RectF>> out;
        for (auto& marker : Find("View/Map").Children()) {
            // Dead markers and markers without a "Label" child are skipped, so the result can be
            // shorter than the list of the map's children.
            if (!marker->IsLive()) continue;
            if (auto* label = marker->Find("Label")) {
                out.emplace_back(marker->Name(),
                                 label->GetComponent<engine::RectTransform>()->ScreenRect());
            }
        }
        return out;
    }

    // These three must stay in this order: members are built as declared, the asset library takes
    // the registry, and the template library takes the asset library.
    engine::TypeRegistry registry;
    engine::AssetLibrary assets{ADDON_SOURCE_ASSETS, registry};
    engine::TemplateLibrary templates{assets, "gameplay"};
    MiningDemoControls* controls = nullptr;
    engine::SceneObject* player = nullptr;
    EnergySystem* energy = nullptr;
    HealthSystem* health = nullptr;
    Miner* miner = nullptr;
    LevelProgression* level = nullptr;
};

// Two plates are apart when one ends before the other begins on either axis. Touching edges pass:
// with a.x 0, a.w 10 and b.x 10, the first test reads 10 <= 10.
bool Apart(const engine::RectF& a, const engine::RectF& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

TEST_F(MiningDemoTest, ASwingInTheAreaDigsOutTheNearestLumpAndGains) {
    ASSERT_EQ(OreLumps(), 5);
    Press(Key::Space);
    EXPECT_EQ(miner->oreCount, 1);
    // A swing costs 10 of the starting 100 energy; the tests with too little energy rely on that
    // price.
    EXPECT_EQ(energy->energy, 90);
    EXPECT_EQ(level->experience, 20);
    // The seam refills during the next frame, so the total is 5 again only after this call.
    Frame();
    EXPECT_EQ(OreLumps(), 5) << "the dug-out lump goes, the seam shows a new one";
}

TEST_F(MiningDemoTest, WithoutEnergyASwingGainsNothingAndSaysWhy) {
    energy->energy = 5;  // less than a swing costs
    Press(Key::Space);
    EXPECT_EQ(miner->oreCount, 0);
    EXPECT_EQ(level->experience, 0);
    EXPECT_TRUE(Logged("Refused: out of energy; press N to rest."))
        << ::testing::PrintToString(Info());
    // The refusal is in the log straight after the key's frame, while the notice is read one frame
    // later.
    Frame();
    EXPECT_NE(Notice().find("Refused: out of energy"), std::string::npos) << Notice();
    // The rest has to bring energy from 5 up to at least the price of a swing, or the next press
    // would be refused again.
    Press(Key::N);
    Press(Key::Space);
    EXPECT_EQ(miner->oreCount, 1) << "rested, it mines again";
}

TEST_F(MiningDemoTest, WhatIsRefusedAwayFromItsPlaceShowsTheReason) {
    const glm::vec3 trader = Find("Trader").WorldPosition();
    struct Case {
        glm::vec3 at;
        Key key;
        const char* refusal;
    };
    // The last case stands 3 units from the trader and is still refused, while 1.5 units is close
    // enough further down, so the trader's reach lies between the two.
    const Case cases[] = {
        {{6, 0, 6}, Key::Space, "Refused: outside the mining area; walk onto the pale disc."},
        {{0, 0, 0}, Key::E, "Refused: walk to the trader to sell."},
        {{0, 0, 0}, Key::P, "Refused: walk to the trader to buy."},
        {{0, 0, 0}, Key::T, "Refused: walk to the trader to talk."},
        {trader + glm::vec3(0, 0, 3), Key::E, "Refused: walk to the trader to sell."},
    };
    for (const auto& c : cases) {
        Place(c.at);
        // Cleared after the move and before the key, so the log must hold the refusal and nothing
        // else.
        ClearLog();
        Press(c.key);
        Frame();
        EXPECT_EQ(Info(), std::vector<std::string>{c.refusal}) << engine::KeyName(c.key);
        EXPECT_NE(Notice().find(c.refusal), std::string::npos) << Notice();
    }
    EXPECT_EQ(miner->oreCount, 0);
    EXPECT_EQ(energy->energy, 100) << "a refused swing costs nothing";
    // By the trader the same keys work.
    Place(trader + glm::vec3(0, 0, 1.5f));
    ClearLog();
    Press(Key::E);
    // This answer comes from trying to sell with no ore, which shows the key got past the check on
    // distance.
    EXPECT_TRUE(Logged("No ore to sell.")) << ::testing::PrintToString(Info());
}

TEST_F(MiningDemoTest, ADeadPlayerStopsAndIsOfferedARestart) {
    // Taken before the player is moved, because the restart must bring the player back to this
    // spot and not to where death came.
    const glm::vec3 start = player->WorldPosition();
    Place({1, 0, 1});
    // One lump is mined while alive, so the count of 1 later shows that the dead player's swing
    // added nothing, and the 0 after the restart shows a real reset.
    Press(Key::Space);
    // Twice the full health of 100, so a single hit is certain to kill.
    health->TakeDamage(200);
    Frame();
    EXPECT_TRUE(Logged("You are dead. Press Enter to restart."));
    EXPECT_NE(controls->StatusText().find("dead: Enter restarts"), std::string::npos);
    Frame();
    EXPECT_NE(Notice().find("You are dead. Press Enter to restart."), std::string::npos);
    const glm::vec3 at = player->WorldPosition();
    Keys().KeyDown(Key::Right);
    Frames(5);
    Keys().KeyUp(Key::Right);
    EXPECT_EQ(player->WorldPosition(), at) << "the dead do not walk";
    Press(Key::Space);
    EXPECT_EQ(miner->oreCount, 1) << "nor mine";
    Press(Key::Enter);
    EXPECT_EQ(health->currentHealth, 100);
    EXPECT_EQ(energy->energy, 100);
    EXPECT_EQ(miner->oreCount, 0);
    EXPECT_EQ(player->WorldPosition(), start);
    Frame();
    EXPECT_EQ(controls->StatusText().find("dead"), std::string::npos);
    Keys().KeyDown(Key::Right);
    // 0.2 s of walking covers 1 unit, a speed of 5 units per second.
    Frame(0.2);
    Keys().KeyUp(Key::Right);
    EXPECT_NEAR(player->WorldPosition().x, start.x + 1.0f, 1e-4f) << "walks again";
}

TEST_F(MiningDemoTest, ThePlayerStaysInsideTheMapsEdge) {
    const auto map = Find("View/Map").GetComponent<engine::RectTransform>()->ScreenRect();
    for (const Key key : {Key::Up, Key::Down, Key::Left, Key::Right}) {
        // Each direction starts again from the middle, so one pass cannot lean on where the last
        // one ended.
        Place({0, 0, 0});
        Keys().KeyDown(key);
        Frames(40, 0.1);  // 20 units: far past any edge
        Keys().KeyUp(key);
        // With the key released, one more frame lets the marker be compared at the player's final
        // place.
        Frame();
        const auto marker = Find("View/Map/Player").GetComponent<engine::RectTransform>();
        const auto r = marker->ScreenRect();
        EXPECT_GE(r.x, map.x) << engine::KeyName(key);
        EXPECT_GE(r.y, map.y) << engine::KeyName(key);
        EXPECT_LE(r.x + r.w, map.x + map.w) << engine::KeyName(key);
        EXPECT_LE(r.y + r.h, map.y + map.h) << engine::KeyName(key);
        // Without this check the limits above would also hold for a player who never moved.
        EXPECT_GT(glm::length(player->WorldPosition()), 7.0f) << "it did walk to the edge";
    }
}

TEST_F(MiningDemoTest, LabelsKeepApartWhenTheirMarkersMeet) {
    // The bat on the player, the player beside the gem (not on it), by the area's label.
    Place({-1.7f, 0, 0});
    Find("Bat").SetWorldPosition(player->WorldPosition());
    // The bat was moved after the last frame, so the labels need another one to be laid out for
    // the new positions.
    Frame();
    const auto labels = LabelRects();
    // Guards the loops below, which would pass without checking anything on an empty list. Six
    // labels give 15 pairs.
    ASSERT_GE(labels.size(), 6u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a label with itself, which
        // would always overlap.
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_TRUE(Apart(labels[i].second, labels[j].second))
                << labels[i].first << " and " << labels[j].first;
        }
    }
}

TEST_F(MiningDemoTest, EscapeQuits) {
    EXPECT_FALSE(eng.QuitRequested());
    Press(Key::Escape);
    EXPECT_TRUE(eng.QuitRequested());
}

TEST_F(MiningDemoTest, TheWeatherTintsTheMapAndAnEventShowsOnTheNotice) {
    auto& weather = *Scene().FindFirst<WeatherSystem>();
    auto& tint = *Scene().FindFirst<WeatherTint>();
    auto& overlay = *tint.Object().GetComponent<engine::Image>();
    for (const std::string state : {"Sunny", "Rain", "Fog", "Windy"}) {
        weather.currentWeather = state;
        Frame();
        EXPECT_EQ(overlay.GetColor(), tint.TintFor(state)) << state;
        // Comparing with TintFor alone would also pass if both colours were fully transparent, so
        // the tint must be visible too.
        EXPECT_GT(overlay.GetColor().a, 0.0f) << state;
    }
    weather.currentWeather = "Hail";
    Frame();
    EXPECT_EQ(overlay.GetColor().a, 0.0f) << "no tint for a weather it does not know";
    Press(Key::R);
    Frame();
    // Only the start of the line is matched, so the test does not depend on which event comes up.
    EXPECT_NE(Notice().find("Event Triggered: "), std::string::npos) << Notice();
}

}  // namespace
}  // namespace app::gameplay_testing
