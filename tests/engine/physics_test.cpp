/*
 * Runs the physics world and checks which overlaps it reports, to whom and when. In most tests Box
 * makes an object with a collider, a Listener and perhaps a rigid body; the Listener writes each
 * report into the running test's log through g_log, and StepLines runs one frame and returns those
 * lines. Other tests use a bare Scene and PhysicsWorld and ask for overlaps directly. The last
 * group loads templates from JSON and checks that fields reach the physics and audio components or
 * that a bad value is named in the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Components are added without constructor arguments, so listeners find their log through this
// global. It points at the current fixture's member and is set again for each test.
std::vector<std::string>* g_log = nullptr;

// Writes "<object>:<event>:<other object>" for every physics report it gets.
struct Listener : Component {
    void OnCollisionBegin(Collider& other) override { Write("begin", other); }
    void OnCollisionEnd(Collider& other) override { Write("end", other); }
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void Write(const char* what, Collider& other) {
        g_log->push_back(Object().Name() + ":" + what + ":" + other.Object().Name());
    }
};

using Lines = std::vector<std::string>;

class PhysicsTest : public engine::testing::EngineTest {
  protected:
    void SetUp() override { g_log = &log; }
    // The engine shuts down first, since hooks that run meanwhile still write through the pointer;
    // it is reset before the log it points to is destroyed with the fixture.
    void TearDown() override {
        eng.Shutdown();
        g_log = nullptr;
    }
    // One step, returning what it reported (sorted: order within a step is not the point).
    Lines StepLines() {
        // Drops whatever was reported between steps, so the result belongs to this step alone.
        log.clear();
        Step();
        Lines out = log;
        std::sort(out.begin(), out.end());
        log.clear();
        return out;
    }
    // Boxes have sides of 1 unless told otherwise, so one at x reaches from x - 0.5 to x + 0.5.
    // The body flag matters most: an overlap in which neither side has a rigid body is not
    // reported. The scene owns the object; the reference is for further changes.
    SceneObject& Box(const std::string& name, glm::vec3 position, bool body,
                     glm::vec3 size = glm::vec3(1.0f), bool trigger = false) {
        auto& o = scene.CreateObject(name);
        o.SetLocalPosition(position);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        if (body) o.AddComponent<RigidBody>();
        o.AddComponent<Listener>();
        return o;
    }

    // The log belongs to the fixture and the two references below to the engine in the base class,
    // which is built before them.
    Lines log;
    Scene& scene = eng.GetScene();
    PhysicsWorld& world = InstallPhysics(eng);
};

// The boxes cover -0.5 to 0.5 and 0 to 1, so they share half a unit. Each side gets its own line,
// yet the pair counts as one overlap. Moving a to 3 puts it at 2.5 to 3.5, clear of b.
TEST_F(PhysicsTest, BeginOnceWhileOverlappingThenEndWhenMovedApart) {
    auto& a = Box("a", {0, 0, 0}, true);
    Box("b", {0.5f, 0, 0}, false);
    EXPECT_EQ(StepLines(), (Lines{"a:begin:b", "b:begin:a"}));
    EXPECT_EQ(StepLines(), Lines{}) << "an ongoing overlap is not reported again";
    EXPECT_EQ(world.OverlapCount(), 1u);
    a.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(StepLines(), (Lines{"a:end:b", "b:end:a"}));
    EXPECT_EQ(StepLines(), Lines{});
    a.SetLocalPosition({0.2f, 0.1f, 0});
    EXPECT_EQ(StepLines(), (Lines{"a:begin:b", "b:begin:a"})) << "a new overlap begins again";
}

// One side being a trigger is enough to turn the whole pair into an enter report, for the solid
// box too. Coming back after leaving counts as a new entry, although the leaving itself was
// silent.
TEST_F(PhysicsTest, TriggerReportsEnterOnBothSidesAndNoCollision) {
    auto& player = Box("player", {0, 0, 0}, true);
    Box("pickup", {0, 0.5f, 0}, false, glm::vec3(1.0f), true);
    EXPECT_EQ(StepLines(), (Lines{"pickup:enter:player", "player:enter:pickup"}));
    EXPECT_EQ(StepLines(), Lines{});
    player.SetLocalPosition({0, 5, 0});
    EXPECT_EQ(StepLines(), Lines{}) << "leaving a trigger reports nothing";
    player.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(StepLines(), (Lines{"pickup:enter:player", "player:enter:pickup"}));
}

TEST_F(PhysicsTest, SwitchingToTriggerWhileOverlappingEndsTheCollisionFirst) {
    Box("a", {0, 0, 0}, true);
    auto& b = Box("b", {0.5f, 0, 0}, false);
    StepLines();
    // The boxes do not move; the kind of the pair changes, which must end the old collision and
    // enter the trigger within one step.
    b.GetComponent<BoxCollider>()->isTrigger = true;
    log.clear();
    Step();
    // Compares the raw log, not the sorted lines, because here the order is the point: both ends
    // have to come before the first enter.
    EXPECT_EQ(log, (Lines{"a:end:b", "b:end:a", "a:enter:b", "b:enter:a"}));
}

// All three boxes overlap each other, one of them a trigger, yet without a body the pairs are not
// even counted.
TEST_F(PhysicsTest, NothingIsReportedWithoutARigidBody) {
    Box("a", {0, 0, 0}, false);
    Box("b", {0.5f, 0, 0}, false);
    Box("c", {0.2f, 0, 0}, false, glm::vec3(1.0f), true);
    EXPECT_EQ(StepLines(), Lines{});
    EXPECT_EQ(world.OverlapCount(), 0u);
}

TEST_F(PhysicsTest, AddingARigidBodyLaterStartsReports) {
    auto& a = Box("a", {0, 0, 0}, false);
    Box("b", {0.5f, 0, 0}, false);
    EXPECT_EQ(StepLines(), Lines{});
    auto& body = a.AddComponent<RigidBody>();
    EXPECT_EQ(StepLines(), (Lines{"a:begin:b", "b:begin:a"}));
    // The collider stays in place, so losing the body is what ends the pair.
    scene.Destroy(body);
    EXPECT_EQ(StepLines(), (Lines{"a:end:b", "b:end:a"}))
        << "a body being destroyed no longer counts";
    EXPECT_EQ(StepLines(), Lines{});
}

TEST_F(PhysicsTest, CollidersOnTheSameObjectDoNotReportEachOther) {
    auto& a = Box("a", {0, 0, 0}, true);
    // The second box encloses the first and the object has a body, so the shared object is the one
    // thing that keeps this pair out.
    a.AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    EXPECT_EQ(StepLines(), Lines{});
}

// Every way of switching a collider off ends its overlaps; the other side always hears of
// it, and the switched side too unless it is being destroyed.
struct SwitchOffCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get what they
    // need as arguments.
    void (*apply)(Scene&, SceneObject& target);
    // False when the whole object is destroyed, its Listener with it. Destroying just the collider
    // leaves the Listener alive, so it still hears the end.
    bool targetHears;
};

void PrintTo(const SwitchOffCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchOffTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffTest, EndsTheOverlap) {
    const auto& param = GetParam();
    Box("body", {0, 0, 0}, true);
    auto& target = Box("target", {0.5f, 0, 0}, false);
    ASSERT_EQ(StepLines(), (Lines{"body:begin:target", "target:begin:body"}));
    param.apply(scene, target);
    // StepLines returns sorted lines, and "body" comes before "target", so appending keeps the two
    // lists comparable.
    Lines expected{"body:end:target"};
    if (param.targetHears) expected.push_back("target:end:body");
    EXPECT_EQ(StepLines(), expected);
    EXPECT_EQ(world.OverlapCount(), 0u);
    EXPECT_EQ(StepLines(), Lines{}) << "ended once only";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchOffTest,
    ::testing::Values(
        SwitchOffCase{
            "ColliderDisabled",
            [](Scene&, SceneObject& t) { t.GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        SwitchOffCase{"ObjectInactive", [](Scene&, SceneObject& t) { t.SetActive(false); }, true},
        SwitchOffCase{"ParentInactive",
                      [](Scene& s, SceneObject& t) {
                          // The target itself stays active; it is switched off through its parent
                          // alone.
                          auto& parent = s.CreateObject("parent");
                          t.SetParent(&parent, true);
                          parent.SetActive(false);
                      },
                      true},
        SwitchOffCase{"ObjectDestroyed", [](Scene& s, SceneObject& t) { s.Destroy(t); }, false},
        SwitchOffCase{"ColliderDestroyed",
                      [](Scene& s, SceneObject& t) { s.Destroy(*t.GetComponent<BoxCollider>()); },
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly one line per side after switching back on shows that the collider joined once: a second
// registration would report the pair again.
TEST_F(PhysicsTest, ReEnablingBeginsAgainWithoutDoubleCounting) {
    Box("body", {0, 0, 0}, true);
    auto& target = Box("target", {0.5f, 0, 0}, false);
    StepLines();
    target.SetActive(false);
    EXPECT_EQ(StepLines(), (Lines{"body:end:target", "target:end:body"}));
    target.SetActive(true);
    EXPECT_EQ(StepLines(), (Lines{"body:begin:target", "target:begin:body"}));
}

// Destroyed after the physics pass of a frame: its memory goes at the end of that frame,
// and the end still reaches the other side on the next pass.
TEST_F(PhysicsTest, ObjectDestroyedAfterThePhysicsPassEndsOnTheNextPass) {
    Box("body", {0, 0, 0}, true);
    auto& target = Box("target", {0.5f, 0, 0}, false);
    StepLines();
    // The system runs in every frame, and the target's memory is gone after the first, so the flag
    // keeps the second frame from touching it.
    bool done = false;
    eng.AddSystem(Phase::Render, [&] {
        if (!done) {
            done = true;
            scene.Destroy(target);
        }
    });
    EXPECT_EQ(StepLines(), Lines{}) << "destroyed after this frame's pass";
    // One line only: the target was destroyed together with its Listener, so the body alone hears
    // of the end.
    EXPECT_EQ(StepLines(), Lines{"body:end:target"});
    EXPECT_EQ(world.OverlapCount(), 0u);
}

// The object with the collider is active itself and held back by its parent. Activating the parent
// has to bring the collider in, though nothing on its own object changed.
TEST_F(PhysicsTest, ColliderAddedToAnInactiveObjectJoinsWhenActivated) {
    auto& holder = scene.CreateObject("holder");
    holder.SetActive(false);
    auto& late = scene.CreateObject("late", &holder);
    late.AddComponent<BoxCollider>();
    late.AddComponent<Listener>();
    Box("body", {0, 0, 0}, true);
    EXPECT_EQ(StepLines(), Lines{});
    holder.SetActive(true);
    EXPECT_EQ(StepLines(), (Lines{"body:begin:late", "late:begin:body"}));
}

struct LayerCase {
    int layerA;
    int layerB;
    // Pairs of layers switched off before the boxes are made.
    std::vector<std::pair<int, int>> ignored;
    bool reported;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << "layers " << c.layerA << " and " << c.layerB;
    for (const auto& [a, b] : c.ignored) *os << ", " << a << " ignores " << b;
}

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, MatrixDecidesWhichLayersMeet) {
    const auto& p = GetParam();
    for (auto [x, y] : p.ignored) world.SetLayerCollision(x, y, false);
    Box("a", {0, 0, 0}, true).SetLayer(p.layerA);
    Box("b", {0.5f, 0, 0}, false).SetLayer(p.layerB);
    // Two lines stand for one reported pair, one from each side.
    EXPECT_EQ(StepLines().size(), p.reported ? 2u : 0u);
    EXPECT_EQ(world.LayersCollide(p.layerA, p.layerB), p.reported);
    EXPECT_EQ(world.LayersCollide(p.layerB, p.layerA), p.reported) << "the matrix is symmetric";
}

// The pair {31, 5} is given in reverse to show that the order does not matter. {5, 30} and {4, 31}
// each touch one of the layers used, and must not affect 5 with 31. {7, 7} turns off a layer
// against itself but leaves 7 with 8 alone.
INSTANTIATE_TEST_SUITE_P(Cases, LayerTest,
                         ::testing::Values(LayerCase{0, 0, {}, true}, LayerCase{5, 31, {}, true},
                                           LayerCase{5, 31, {{31, 5}}, false},
                                           LayerCase{5, 31, {{5, 30}, {4, 31}}, true},
                                           LayerCase{7, 7, {{7, 7}}, false},
                                           LayerCase{7, 8, {{7, 7}}, true}));

// The boxes stay where they are; a change of the matrix alone must end a running overlap on the
// next step, and resetting it must begin a new one.
TEST_F(PhysicsTest, LayerMatrixChangeEndsAnOverlapAndResetRestores) {
    Box("a", {0, 0, 0}, true).SetLayer(3);
    Box("b", {0.5f, 0, 0}, false).SetLayer(4);
    StepLines();
    world.SetLayerCollision(3, 4, false);
    EXPECT_EQ(StepLines(), (Lines{"a:end:b", "b:end:a"}));
    world.ResetLayerCollisions();
    EXPECT_EQ(StepLines(), (Lines{"a:begin:b", "b:begin:a"}));
}

// Layers run from 0 to 31, so 32 is the first number too high and -1 the first too low; both
// positions of the pair are checked.
TEST_F(PhysicsTest, LayerOutOfRangeIsAnArgumentError) {
    EXPECT_THROW(world.SetLayerCollision(32, 0, false), ArgumentError);
    EXPECT_THROW(world.LayersCollide(0, -1), ArgumentError);
}

struct GeometryCase {
    const char* name;
    glm::vec3 position;  // of b; a sits at the origin
    glm::vec3 sizeA, sizeB;
    float angleB;  // degrees about z
    bool overlap;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name;
}

class GeometryTest : public PhysicsTest, public ::testing::WithParamInterface<GeometryCase> {};

// Box a carries the rigid body, so any overlap is reported, and an empty step can only mean that
// the shapes do not meet.
TEST_P(GeometryTest, OverlapFollowsTheBoxes) {
    const auto& p = GetParam();
    Box("a", {0, 0, 0}, true, p.sizeA);
    auto& b = Box("b", p.position, false, p.sizeB);
    b.SetLocalRotation(glm::angleAxis(glm::radians(p.angleB), glm::vec3(0, 0, 1)));
    EXPECT_EQ(!StepLines().empty(), p.overlap);
}

// Touching faces do not count: 0.5 is where one box ends and the other starts. Flat boxes in one
// plane do count, although their depth is zero. A unit square turned 45 degrees has its corner
// 0.707 from its centre, so at 1.15 it reaches in to 0.443, inside the other box's edge at 0.5,
// while at 1.25 it stops at 0.543.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryTest,
    ::testing::Values(
        GeometryCase{"Inside", {0, 0, 0}, {4, 4, 4}, {1, 1, 1}, 0, true},
        GeometryCase{"EdgesTouch", {1, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0, false},
        GeometryCase{"ApartOnZ", {0, 0, 2}, {1, 1, 1}, {1, 1, 1}, 0, false},
        GeometryCase{"FlatBoxesInOnePlane", {0.5f, 0, 0}, {1, 1, 0}, {1, 1, 0}, 0, true},
        GeometryCase{"FlatBoxesSideBySide", {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, 0, false},
        // A thin bar turned 45 degrees: its bounds reach the box, the bar does not.
        GeometryCase{"TurnedBarMissesCorner", {1.3f, 1.3f, 0}, {1, 1, 1}, {4, 0.2f, 1}, -45, false},
        GeometryCase{"TurnedBarCrossesBox", {1.3f, 1.3f, 0}, {1, 1, 1}, {4, 0.2f, 1}, 45, true},
        GeometryCase{"TurnedSquareCornerIn", {1.15f, 0, 0}, {1, 1, 1}, {1, 1, 1}, 45, true},
        GeometryCase{"TurnedSquareCornerOut", {1.25f, 0, 0}, {1, 1, 1}, {1, 1, 1}, 45, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent's scale must both move the child and widen its box. If the scale were ignored for the
// size, the box would cover 13.5 to 14.5 and the probe at 12.4 would miss it.
TEST_F(PhysicsTest, ChildBoxesUseTheWorldMatrix) {
    auto& parent = scene.CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({4, 1, 1});
    auto& child = scene.CreateObject("child", &parent);
    child.SetLocalPosition({1, 0, 0});  // world x 14, box 4 wide: 12..16
    child.AddComponent<BoxCollider>();
    child.AddComponent<Listener>();
    auto& probe = Box("probe", {12.4f, 0, 0}, true, glm::vec3(0.5f));  // 12.15..12.65
    EXPECT_EQ(StepLines(), (Lines{"child:begin:probe", "probe:begin:child"}));
    const Bounds b = child.GetComponent<BoxCollider>()->WorldBounds();
    EXPECT_FLOAT_EQ(b.min.x, 12.0f);
    EXPECT_FLOAT_EQ(b.max.x, 16.0f);
    probe.SetLocalPosition({11.6f, 0, 0});  // 11.35..11.85
    EXPECT_EQ(StepLines(), (Lines{"child:end:probe", "probe:end:child"}));
}

TEST_F(PhysicsTest, BoxCentreOffsetsTheBox) {
    Box("a", {0, 0, 0}, true);
    auto& b = Box("b", {3, 0, 0}, false);
    EXPECT_EQ(StepLines(), Lines{});
    // 3 - 2.5 puts the box at 0.5, so it covers 0 to 1 and meets a, though the object itself has
    // not moved.
    b.GetComponent<BoxCollider>()->SetCenter({-2.5f, 0, 0});
    EXPECT_EQ(StepLines().size(), 2u);
}

TEST_F(PhysicsTest, OverlapPointFindsContainingBoxesOnMaskedLayers) {
    // No box here has a rigid body: a point query finds colliders whether or not their overlaps
    // would be reported.
    Box("a", {0, 0, 0}, false).SetLayer(2);
    Box("b", {0.4f, 0, 0}, false);
    Box("c", {5, 0, 0}, false);
    // Collected into a set, so the order in which the query returns colliders does not matter.
    auto names = [](const std::vector<Collider*>& cs) {
        std::set<std::string> out;
        for (auto* c : cs) out.insert(c->Object().Name());
        return out;
    };
    EXPECT_EQ(names(world.OverlapPoint({0.2f, 0, 0})), (std::set<std::string>{"a", "b"}));
    // The mask has one bit per layer; bit 2 lets a through and leaves out b, which was given no
    // layer of its own.
    EXPECT_EQ(names(world.OverlapPoint({0.2f, 0, 0}, 1u << 2)), (std::set<std::string>{"a"}));
    EXPECT_TRUE(world.OverlapPoint({2.5f, 0, 0}).empty());
}

// A hook that destroys its own object on entering, as pickups do.
struct DestroyOnEnter : Component {
    void OnTriggerEnter(Collider&) override { GetScene().Destroy(Object()); }
};

// The pickup overlaps two bodies, so one step has enter reports for two pairs, and the hook
// destroys the pickup while they are being delivered. The next step must not mention it any more,
// not even as an end.
TEST_F(PhysicsTest, HooksMayDestroyObjectsWhileReportsAreDelivered) {
    Box("player", {0, 0, 0}, true);
    Box("other", {0.2f, 0, 0}, true);
    auto& pickup = Box("pickup", {0, 0.3f, 0}, false, glm::vec3(1.0f), true);
    pickup.AddComponent<DestroyOnEnter>();
    Step();
    EXPECT_FALSE(pickup.IsAlive());
    log.clear();
    Step();
    for (const auto& line : log) EXPECT_EQ(line.find("pickup"), std::string::npos) << line;
}

// The interface use: a component fits its box to a rectangle every frame, and a twin with a
// rigid body counts the covering boxes that overlap it.
struct FitToRect : Component {
    // Set by the test between steps; the hook below copies it into the collider during the next
    // frame.
    glm::vec2 rectSize{100, 100};
    void OnFrame() override { GetComponent<BoxCollider>()->SetSize(rectSize.x, rectSize.y); }
};

// Adding on begin and subtracting on end leaves the number of boxes covering the twin now. It
// stays right only if each begin is matched by exactly one end.
struct CoverCounter : Component {
    int count = 0;
    void OnCollisionBegin(Collider&) override { ++count; }
    void OnCollisionEnd(Collider&) override { --count; }
};

TEST_F(PhysicsTest, RectFittedBoxesCountCoveringPanels) {
    auto& twin = scene.CreateObject("twin");
    auto& twinBox = twin.AddComponent<BoxCollider>();
    // Covers x from -100 to 100 around the origin; the panels are measured against this.
    twinBox.SetSize(200, 100);
    twinBox.size.z = 0;
    auto& body = twin.AddComponent<RigidBody>();
    body.constraints = FreezeAll;
    auto& counter = twin.AddComponent<CoverCounter>();

    auto panel = [&](const char* name, glm::vec3 at) -> FitToRect& {
        auto& o = scene.CreateObject(name);
        o.SetLocalPosition(at);
        o.AddComponent<BoxCollider>().size = glm::vec3(1, 1, 0);
        return o.AddComponent<FitToRect>();
    };
    // At 500 and 100 wide the panel covers 450 to 550, clear of the twin. At 900 wide it covers 50
    // to 950 and overlaps by 50; the second panel does the same from the other side.
    auto& first = panel("first", {500, 0, 0});
    auto& second = panel("second", {-500, 0, 0});
    Step();
    EXPECT_EQ(counter.count, 0);

    first.rectSize = {900, 100};  // now reaches the twin, in the same frame
    Step();
    EXPECT_EQ(counter.count, 1);
    second.rectSize = {900, 100};
    Step();
    EXPECT_EQ(counter.count, 2);
    first.rectSize = {10, 10};
    Step();
    EXPECT_EQ(counter.count, 1) << "the second panel still covers";
    // Destroying a covering panel has to deliver an end too, or the count would stay at 1 for
    // good.
    scene.Destroy(second.Object());
    Step();
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(body.IsFrozen(FreezePositionY));
}

// Interface elements: a box fitted to the element's rectangle covers it whatever the pivot.
TEST_F(PhysicsTest, BoxFittedToAnInterfaceRectangleFollowsThePivot) {
    // The common parent of both elements, so their anchored positions are measured in the same
    // space.
    auto& root = CreateUiObject(scene, "root");
    root.SetSizeDelta({1080, 1920});
    auto element = [&](const char* name, glm::vec2 pivot, glm::vec2 at) -> BoxCollider& {
        auto& rt = CreateUiObject(scene, name, &root.Object());
        rt.SetPivot(pivot);
        rt.SetSizeDelta({200, 100});
        rt.SetAnchoredPosition(at);
        auto& box = rt.Object().AddComponent<BoxCollider>();
        box.size.z = 0;
        // The rectangle is relative to the pivot, so its corners give the box an offset centre as
        // well as a size.
        box.FitRect(rt.GetRect().Min(), rt.GetRect().Max());
        rt.Object().AddComponent<Listener>();
        return box;
    };
    // Pivots at facing corners, 10 units apart: the rectangles do not meet (boxes centred
    // on the pivots would).
    element("left", {1, 0}, {0, 0}).Object().AddComponent<RigidBody>();
    // The left element's pivot is its right edge, so it covers -200 to 0; the right one's pivot is
    // its left edge, so it covers 10 to 210. Boxes centred on the pivots would cover -100 to 100
    // and -90 to 110 and overlap.
    auto& right = element("right", {0, 0}, {10, 0});
    EXPECT_EQ(StepLines(), Lines{});
    // Now the right element covers -10 to 190 and reaches 10 units into the left one.
    right.Object().GetComponent<RectTransform>()->SetAnchoredPosition({-10, 0});
    EXPECT_EQ(StepLines(), (Lines{"left:begin:right", "right:begin:left"}));
}

TEST_F(PhysicsTest, FitRectCoversALocalRectangleKeepingDepth) {
    auto& o = scene.CreateObject("o");
    auto& box = o.AddComponent<BoxCollider>();
    box.size.z = 0.25f;
    // The centre is the middle of the corners, (-10 + 30) / 2 = 10 and (0 + 20) / 2 = 10, and the
    // size is their difference, 40 by 20. The depth set before is left alone.
    box.FitRect({-10, 0}, {30, 20});
    EXPECT_EQ(box.center, glm::vec3(10, 10, 0));
    EXPECT_EQ(box.size, glm::vec3(40, 20, 0.25f));
}

TEST_F(PhysicsTest, SpaceFunctionPlacesBoxes) {
    Box("a", {0, 0, 0}, true);
    Box("b", {100, 0, 0}, false);
    EXPECT_EQ(StepLines(), Lines{});
    // The function gives the matrix that places an object's collider, in place of its world
    // matrix. The identity puts b at the origin, on top of a, while its own position stays at 100.
    world.SetSpace(
        [](const SceneObject& o) { return o.Name() == "b" ? glm::mat4(1.0f) : o.WorldMatrix(); });
    EXPECT_EQ(StepLines().size(), 2u);
}

TEST(PhysicsWorldTest, CollidersMadeBeforeTheWorldJoinIt) {
    Scene scene;
    auto& a = scene.CreateObject("a");
    a.AddComponent<BoxCollider>();
    a.AddComponent<RigidBody>();
    auto& b = scene.CreateObject("b");
    b.AddComponent<BoxCollider>();
    PhysicsWorld world(scene);
    EXPECT_EQ(PhysicsWorld::For(scene), &world);
    // A scene takes one physics world at a time. The refused second one must leave the first in
    // place, with both its colliders, as the checks after this confirm.
    EXPECT_THROW(PhysicsWorld second(scene), ArgumentError);
    EXPECT_EQ(world.ColliderCount(), 2u);
    world.Step();
    EXPECT_TRUE(
        world.AreOverlapping(*a.GetComponent<BoxCollider>(), *b.GetComponent<BoxCollider>()));
}

TEST(PhysicsWorldTest, CollidersOutliveTheWorldSafely) {
    Scene scene;
    {
        // Declared in an inner block so that the world goes first, while the scene and its
        // colliders live on.
        PhysicsWorld world(scene);
        auto& a = scene.CreateObject("a");
        a.AddComponent<BoxCollider>();
        a.AddComponent<RigidBody>();
        scene.CreateObject("b").AddComponent<BoxCollider>();
        world.Step();
        EXPECT_EQ(world.OverlapCount(), 1u);
    }
    EXPECT_EQ(PhysicsWorld::For(scene), nullptr);
    // Destroys colliders whose world is already gone; they must not report their removal to it.
    scene.Clear();
}

// The broad phase must find exactly what comparing every pair finds. Unturned boxes, so the
// expected answer is plain interval overlap on each axis.
struct SpreadCase {
    const char* name;
    glm::vec3 spread;  // half width of the area on each axis
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

class BroadPhaseTest : public ::testing::TestWithParam<SpreadCase> {};

// Compares the world with a direct test of all 124750 pairs of 500 boxes: each pair must agree,
// and so must the total.
TEST_P(BroadPhaseTest, MatchesEveryPairComparison) {
    Scene scene;
    PhysicsWorld world(scene);
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 rng(12345);
    const glm::vec3 spread = GetParam().spread;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.2f, 4.0f);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 500; ++i) {
        auto& o = scene.CreateObject("o" + std::to_string(i));
        o.SetLocalPosition(glm::vec3(unit(rng), unit(rng), unit(rng)) * spread);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = {size(rng), size(rng), size(rng)};
        // Half of the boxes have a body, so pairs of two bodiless boxes occur too and must be left
        // out however much they overlap.
        if (i % 2 == 0) o.AddComponent<RigidBody>();
        boxes.push_back(&c);
    }
    // The second round starts from moved boxes, so pairs kept from the first step must be dropped
    // or added correctly, not just found once.
    for (int round = 0; round < 2; ++round) {
        world.Step();
        std::size_t expected = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                auto* a = boxes[i];
                auto* b = boxes[j];
                const Bounds ba = a->WorldBounds(), bb = b->WorldBounds();
                // Strict comparisons, so touching faces do not count, as in the geometry cases.
                // Bounds equal the boxes themselves only because none is turned.
                const bool overlap = (a->AttachedRigidBody() || b->AttachedRigidBody()) &&
                                     glm::all(glm::lessThan(ba.min, bb.max)) &&
                                     glm::all(glm::lessThan(bb.min, ba.max));
                expected += overlap;
                ASSERT_EQ(world.AreOverlapping(*a, *b), overlap) << i << "," << j;
            }
        }
        EXPECT_EQ(world.OverlapCount(), expected);
        EXPECT_GT(expected, 20u) << "the scene must actually have overlaps";
        // Move everything for the second round.
        for (auto* b : boxes) {
            // One random number is used for the three axes, so a box shifts along the diagonal by
            // up to 1 each way.
            b->Object().SetLocalPosition(b->Object().LocalPosition() + glm::vec3(unit(rng)));
        }
    }
}

// The sheet puts the centres at the same depth, and the column crowds them on two axes, so along
// those axes hardly any pair can be ruled out.
INSTANTIATE_TEST_SUITE_P(Spreads, BroadPhaseTest,
                         ::testing::Values(SpreadCase{"Cube", {20, 20, 20}},
                                           SpreadCase{"Column", {1, 200, 1}},
                                           SpreadCase{"Sheet", {60, 60, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Authored templates fill the physics and audio components by field name.
struct Jukebox : Component {
    std::shared_ptr<AudioClip> clip;
    std::vector<std::shared_ptr<AudioClip>> clips;
    static void Describe(TypeDescription<Jukebox>& d) {
        d.Field("clip", &Jukebox::clip).Field("clips", &Jukebox::clips);
    }
};

class AuthoredTypesTest : public ::testing::Test {
  protected:
    // The types are registered before a test loads a template, since component names in the JSON
    // are looked up there. The sound is copied from the real assets, so loading the clip has a
    // proper file to read.
    AuthoredTypesTest() {
        RegisterEngineTemplateTypes(registry);
        RegisterPhysicsTypes(registry);
        RegisterAudioTypes(registry);
        registry.RegisterComponent<Jukebox>("Jukebox");
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "sounds");
        std::filesystem::copy_file(std::string(ADDON_SOURCE_ASSETS) + "/sounds/click1.wav",
                                   root / "sounds" / "click.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(root / "templates" / name) << json;
    }

    // The folder comes before the path taken from it. Both exist by the time the constructor's
    // body runs, although they are declared below it.
    testing_support::TempDir dir{"physics-types"};
    const std::filesystem::path root = dir.Root();
    TypeRegistry registry;
    Scene scene;
};

TEST_F(AuthoredTypesTest, FieldsAreFilledByName) {
    Write("thing.json", R"({
      "name": "Thing",
      "components": [
        {"type": "BoxCollider", "size": [3, 4, 0], "center": [1, 2, 0], "isTrigger": true,
         "enabled": false},
        {"type": "RigidBody", "useGravity": true, "constraints": ["FreezePosition", "FreezeRotationZ"]},
        {"type": "AudioSource", "volume": 0.5, "mute": true},
        {"type": "Jukebox", "clip": "sounds/click.wav", "clips": ["sounds/click.wav", null]}
      ]
    })");
    AssetLibrary assets(root.string(), registry);
    TemplateLibrary templates(assets);
    SceneObject& o = Instantiate(scene, templates.Get("thing.json"));
    auto* box = o.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(3, 4, 0));
    EXPECT_EQ(box->center, glm::vec3(1, 2, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(box->Enabled());
    auto* body = o.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->useGravity);
    // The list of names in the JSON becomes one number with a bit for each constraint.
    EXPECT_EQ(body->constraints, std::uint32_t(FreezePosition | FreezeRotationZ));
    auto* source = o.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->mute);
    auto* jukebox = o.GetComponent<Jukebox>();
    ASSERT_NE(jukebox, nullptr);
    ASSERT_TRUE(jukebox->clip);
    EXPECT_EQ(std::filesystem::path(jukebox->clip->Path()).filename(), "click.wav");
    ASSERT_EQ(jukebox->clips.size(), 2u);
    // Compares pointers: naming a file twice must give the same clip object, not a second copy.
    // The null entry in the list keeps its place as an empty pointer.
    EXPECT_EQ(jukebox->clips[0], jukebox->clip) << "one clip per file";
    EXPECT_FALSE(jukebox->clips[1]);
}

struct BadAuthoredCase {
    const char* name;
    const char* component;
    // Matched as a part of the message: the pointer of the field, or of the element inside it, as
    // /constraints/0 shows.
    const char* expected;  // in the error text
};

void PrintTo(const BadAuthoredCase& c, std::ostream* os) {
    *os << c.name;
}

class BadAuthoredTest : public AuthoredTypesTest,
                        public ::testing::WithParamInterface<BadAuthoredCase> {};

TEST_P(BadAuthoredTest, IsATemplateErrorNamingFileAndField) {
    Write("bad.json",
          std::string(R"({"name": "Bad", "components": [)") + GetParam().component + "]}");
    AssetLibrary assets(root.string(), registry);
    TemplateLibrary templates(assets);
    try {
        // Getting and instantiating share the try block, so the test accepts the error from either
        // step.
        Instantiate(scene, templates.Get("bad.json"));
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().expected), std::string::npos) << what;
    }
}

// A missing sound and a file that exists but is no sound must both be blamed on the field that
// names them. The second uses the template itself as the wrong file, so no further file is needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAuthoredTest,
    ::testing::Values(
        BadAuthoredCase{"MissingSound", R"({"type": "Jukebox", "clip": "sounds/none.wav"})",
                        "/clip"},
        BadAuthoredCase{"NotASound", R"({"type": "Jukebox", "clip": "templates/bad.json"})",
                        "/clip"},
        BadAuthoredCase{"UnknownConstraint",
                        R"({"type": "RigidBody", "constraints": ["FreezeEverything"]})",
                        "/constraints/0"},
        BadAuthoredCase{"SizeNotAVector", R"({"type": "BoxCollider", "size": 3})", "/size"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
