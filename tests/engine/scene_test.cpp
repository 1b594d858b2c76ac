/*
 * Steps an engine frame by frame and checks what a scene does with its objects: hook order,
 * component lookup, hierarchy, transforms and deferred destruction. Recorder components write each
 * hook call as a string into the fixture's event vector, which they reach through a file-level
 * pointer, so a test can compare the exact sequence with the expected one. Destroy only requests
 * removal: the tests look once before Step and once after it, because references and hooks change
 * at different moments. Many tests clear the events between steps so that each comparison covers
 * one stage.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Not owned. It points at the running test's events from SetUp to TearDown; a Recorder hook that
// ran outside that span would dereference null.
std::vector<std::string>* g_events = nullptr;

// Entries have the form label:hook, so a Recorder labelled "p" leaves "p:create", "p:first",
// "p:frame" and "p:destroy" as it goes through its life.
struct Recorder : Component {
    std::string label;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    void OnCreate() override { g_events->push_back(label + ":create"); }
    void OnFirstFrame() override { g_events->push_back(label + ":first"); }
    void OnFrame() override { g_events->push_back(label + ":frame"); }
    void OnDestroy() override { g_events->push_back(label + ":destroy"); }
};

// Overrides no hook, so it can sit on an object without adding to the events or to the per-frame
// work.
struct Inert : Component {};

class SceneTest : public engine::testing::EngineTest {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override {
        // Shutdown comes before the pointer is cleared because objects still alive may get
        // OnDestroy here, and a Recorder would then write through g_events.
        eng.Shutdown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
    Scene& scene = eng.GetScene();
};

TEST_F(SceneTest, LifecycleOrderAcrossParentAndChildren) {
    auto& parent = scene.CreateObject("parent");
    auto& child = scene.CreateObject("child", &parent);
    // Components added inside the batch have their OnCreate held back until EndCreationBatch,
    // which then runs it for the parent before the child.
    scene.BeginCreationBatch();
    parent.AddComponent<Recorder>("p");
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(events.empty()) << "OnCreate waits for the batch to end";
    scene.EndCreationBatch();
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "c:create"}));
    events.clear();
    Step();
    // The two hooks are separate passes: both objects finish OnFirstFrame before either gets
    // OnFrame, so a frame hook can rely on its neighbours being initialised.
    EXPECT_EQ(events, (std::vector<std::string>{"p:first", "c:first", "p:frame", "c:frame"}));
    events.clear();
    // Destroying the parent takes the child with it. The next step yields the two destroy entries
    // and no more frame entries.
    scene.Destroy(parent);
    EXPECT_TRUE(events.empty());
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"p:destroy", "c:destroy"}))
        << "hooks stop at once; OnDestroy comes at the end of the frame";
}

struct Spawner : Component {
    void OnFrame() override {
        // Without the flag the second step would create another "late" object and its create and
        // first entries would spoil the expected list.
        if (!spawned) {
            spawned = true;
            Object().GetScene().CreateObject("late").AddComponent<Recorder>("late");
        }
    }
    bool spawned = false;
};

TEST_F(SceneTest, ObjectCreatedDuringFrameHasItsFirstFrameBeforeItIsDrawnAndRunsNextFrame) {
    scene.CreateObject("spawner").AddComponent<Spawner>();
    std::vector<std::string> atRender;
    // Copies the events as they stand when the render phase runs. If "late:first" came after
    // rendering, this copy would be shorter than the final list.
    eng.AddSystem(Phase::Render, [&] { atRender = events; });
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"late:create", "late:first"}));
    EXPECT_EQ(atRender, events) << "its first-frame step comes before the render phase";
    events.clear();
    Step();
    // The new object missed OnFrame in the frame that created it, and its OnFirstFrame is not
    // repeated now.
    EXPECT_EQ(events, (std::vector<std::string>{"late:frame"}));
}

// Two siblings under one base let a lookup by Base match either of them, while a lookup by one
// derived type must not return the other.
struct Base : Component {};
struct DerivedA : Base {};
struct DerivedB : Base {};
struct Other : Component {};

TEST_F(SceneTest, GetComponentFollowsComponentsAddedAndDestroyed) {
    auto& o = scene.CreateObject("o");
    // Asking before anything is added matters: if a null answer were remembered past the next add,
    // the later lookups would fail.
    EXPECT_EQ(o.GetComponent<Base>(), nullptr);
    EXPECT_EQ(o.GetComponent<Other>(), nullptr);
    auto& b = o.AddComponent<DerivedB>();
    EXPECT_EQ(o.GetComponent<Base>(), &b) << "an empty answer is filled by a later add";
    EXPECT_EQ(o.GetComponent<DerivedA>(), nullptr);
    auto& a = o.AddComponent<DerivedA>();
    EXPECT_EQ(o.GetComponent<Base>(), &b) << "the first match stays first";
    EXPECT_EQ(o.GetComponent<DerivedA>(), &a);
    EXPECT_EQ(o.GetComponent<Other>(), nullptr);
    // b is the current answer for Base, so removing it forces the lookup to move on to a instead
    // of returning a stale pointer.
    scene.Destroy(b);
    Step();
    EXPECT_EQ(o.GetComponent<Base>(), &a) << "a destroyed component is no answer";
    EXPECT_EQ(o.GetComponent<DerivedB>(), nullptr);
    auto& other = o.AddComponent<Other>();
    EXPECT_EQ(o.GetComponent<Other>(), &other);
}

TEST_F(SceneTest, RefsReadGoneAfterDestructionAtEndOfFrame) {
    auto& o = scene.CreateObject("o");
    auto& child = scene.CreateObject("child", &o);
    auto& r = child.AddComponent<Recorder>("r");
    // Three kinds of target: a component on the child, the destroyed object itself and its child.
    // Only o is passed to Destroy, so the other two must go with its subtree.
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    Ref<SceneObject> childRef(child);
    scene.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    // Activity drops at once, although the references hold until the frame ends.
    EXPECT_FALSE(child.ActiveInHierarchy());
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    // A dead Ref throws on access, so a caller that forgets to test it gets an error and not a
    // read of a destroyed component.
    EXPECT_THROW(ref->label, NullReferenceError);
    EXPECT_EQ(scene.Find("o"), nullptr);
}

TEST_F(SceneTest, InactiveObjectsGetNoHooksUntilActivated) {
    auto& o = scene.CreateObject("o");
    // Deactivation precedes AddComponent, so even OnCreate is held back.
    o.SetActive(false);
    o.AddComponent<Recorder>("r");
    Step();
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    // SetActive runs the overdue OnCreate inside the call; the first-frame and frame hooks still
    // wait for the next step.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create"}));
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:first", "r:frame"}));
    events.clear();
    o.SetActive(false);
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneTest, ActiveInHierarchyFollowsParents) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b", &a);
    auto& c = scene.CreateObject("c");
    a.SetActive(false);
    EXPECT_FALSE(b.ActiveInHierarchy());
    EXPECT_TRUE(b.ActiveSelf());
    // c is active itself, but it hangs below b and so below the inactive a. One inactive ancestor
    // at any height is enough.
    c.SetParent(&b);
    EXPECT_FALSE(c.ActiveInHierarchy());
    a.SetActive(true);
    EXPECT_TRUE(c.ActiveInHierarchy());
    EXPECT_EQ(c.Path(), "a/b/c");
    EXPECT_EQ(scene.Find("a/b/c"), &c);
}

TEST_F(SceneTest, SiblingOrderAndFindFirstInSceneOrder) {
    auto& root = scene.CreateObject("root");
    auto& x = scene.CreateObject("x", &root);
    auto& y = scene.CreateObject("y", &root);
    auto& rx = x.AddComponent<Recorder>("x");
    auto& ry = y.AddComponent<Recorder>("y");
    EXPECT_EQ(scene.FindFirst<Recorder>(), &rx);
    // Moving y to index 0 changes which Recorder is found first, so the search follows sibling
    // order and not creation order.
    y.SetSiblingIndex(0);
    EXPECT_EQ(y.SiblingIndex(), 0);
    EXPECT_EQ(scene.FindFirst<Recorder>(), &ry);
    // y still stands first among the siblings, but the default search passes over inactive objects
    // and falls through to x.
    y.SetActive(false);
    EXPECT_EQ(scene.FindFirst<Recorder>(), &rx);
    EXPECT_EQ(scene.FindFirst<Recorder>(true), &ry) << "inactive objects on request";
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rx);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(x.GetComponents<Recorder>().size(), 1u);
}

TEST_F(SceneTest, FirstSiblingAndNearestComponentUpwards) {
    auto& root = scene.CreateObject("root");
    auto& x = scene.CreateObject("x", &root);
    auto& y = scene.CreateObject("y", &root);
    auto& z = scene.CreateObject("z", &y);
    y.SetAsFirstSibling();
    EXPECT_EQ(root.Child(0), &y);
    // Putting y in front shifts x from index 0 to 1.
    EXPECT_EQ(x.SiblingIndex(), 1);
    y.SetAsFirstSibling();  // already first: nothing moves
    EXPECT_EQ(root.Child(0), &y);

    // The search starts at z and climbs through y to root. Adding a Recorder ever closer to z
    // moves the answer from top to mid to own.
    EXPECT_EQ(z.GetComponentInParent<Recorder>(), nullptr);
    auto& top = root.AddComponent<Recorder>("root");
    EXPECT_EQ(z.GetComponentInParent<Recorder>(), &top);
    auto& mid = y.AddComponent<Recorder>("y");
    EXPECT_EQ(z.GetComponentInParent<Recorder>(), &mid) << "the nearest one wins";
    auto& own = z.AddComponent<Recorder>("z");
    EXPECT_EQ(z.GetComponentInParent<Recorder>(), &own) << "the object itself counts";
    EXPECT_EQ(x.GetComponentInParent<Recorder>(), &top) << "siblings do not";
}

TEST_F(SceneTest, WorldPositionAndLocalMovesUnderARotatedParent) {
    auto& parent = scene.CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent.SetLocalScale({2, 2, 2});
    auto& child = scene.CreateObject("child", &parent);
    // Seen from the parent the target is offset by (0, 0, -4). Undoing the 90 degree turn about y
    // gives (4, 0, 0), and dividing by the scale of 2 gives a local position of (2, 0, 0).
    child.SetWorldPosition({10, 0, -4});
    EXPECT_NEAR(child.WorldPosition().x, 10, 1e-4);
    EXPECT_NEAR(child.WorldPosition().z, -4, 1e-4);
    EXPECT_NEAR(child.LocalPosition().x, 2, 1e-4) << "in the parent's rotated, scaled space";

    // Forward is the object's +z in world space: the parent turns it onto +x.
    EXPECT_NEAR(child.Forward().x, 1, 1e-5);
    EXPECT_NEAR(child.Forward().z, 0, 1e-5);

    // TranslateLocal moves along the object's own axes, in its parent's space.
    auto& mover = scene.CreateObject("mover");
    // A quarter turn about z carries the object's x axis onto y, so a local move of (1, 0, 0) ends
    // at (0, 1, 0).
    mover.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    mover.TranslateLocal({1, 0, 0});
    EXPECT_NEAR(mover.LocalPosition().x, 0, 1e-5);
    EXPECT_NEAR(mover.LocalPosition().y, 1, 1e-5);
    auto& root = scene.CreateObject("root");
    root.SetWorldPosition({5, 6, 7});
    EXPECT_EQ(root.LocalPosition(), glm::vec3(5, 6, 7))
        << "a root's local position is its world one";
}

TEST_F(SceneTest, SetParentKeepsWorldPositionOnRequest) {
    auto& a = scene.CreateObject("a");
    a.SetLocalPosition({10, 0, 0});
    auto& b = scene.CreateObject("b");
    b.SetLocalPosition({3, 4, 0});
    // With true the local position is recomputed against the new parent: 3 - 10 = -7, while the
    // world x stays 3.
    b.SetParent(&a, true);
    EXPECT_NEAR(b.LocalPosition().x, -7, 1e-5);
    EXPECT_NEAR(b.WorldPosition().x, 3, 1e-5);
    auto& c = scene.CreateObject("c");
    c.SetLocalPosition({3, 4, 0});
    // With false the local position is kept, so the object jumps in the world: 10 + 3 = 13.
    c.SetParent(&a, false);
    EXPECT_NEAR(c.WorldPosition().x, 13, 1e-5);
    // c is already a child of a, so this would close a loop in the hierarchy; it is refused with
    // an error.
    EXPECT_THROW(a.SetParent(&c), ArgumentError);
}

TEST_F(SceneTest, InertObjectsAreNotInTheFrameList) {
    for (int i = 0; i < 100; ++i) scene.CreateObject("inert").AddComponent<Inert>();
    scene.CreateObject("r").AddComponent<Recorder>("r");
    // Of 101 components only the Recorder overrides OnFrame, so idle components add nothing to the
    // per-frame walk.
    EXPECT_EQ(scene.FrameComponentCount(), 1u);
}

// Fails in each frame it runs, to show that an exception stays within its own hook.
struct Thrower : Component {
    void OnFrame() override { throw ArgumentError("boom in frame"); }
};

TEST_F(SceneTest, ErrorInHookIsLoggedAndFrameGoesOn) {
    ScopedLogSink log;
    scene.CreateObject("t").AddComponent<Thrower>();
    scene.CreateObject("r").AddComponent<Recorder>("r");
    Step();
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "ArgumentError: boom in frame"));
    // The Recorder was added after the Thrower and still gets both frames, so the error ends
    // neither the current frame nor the following one.
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:frame"), 2);
}

TEST_F(SceneTest, DestroyedComponentAloneLeavesItsObject) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>("r");
    o.AddComponent<Inert>();
    // Destruction is requested before the first step, so the component gets OnDestroy exactly once
    // without ever having had a frame, and its neighbour on the same object remains.
    scene.Destroy(r);
    Step();
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o.GetComponent<Inert>(), nullptr);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:destroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:frame"), 0);
}

TEST_F(SceneTest, LayerRange) {
    auto& o = scene.CreateObject("o");
    // 31 is the highest layer accepted; 32 and -1 raise an error and are not clamped.
    o.SetLayer(31);
    EXPECT_EQ(o.Layer(), 31);
    EXPECT_THROW(o.SetLayer(32), ArgumentError);
    EXPECT_THROW(o.SetLayer(-1), ArgumentError);
}

}  // namespace
