/*
 * Drives the scripted UI runner through an engine fixture: each script is loaded from text,
 * installed in the engine, and then advanced by stepping frames. Commands act on scene objects
 * found by path, and the results are read back from the input state, the scene or the runner's
 * Finished, Failed and Failure. Time comes from the fixture's frame time, so frame counts and the
 * seconds in the scripts have to be read together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/script.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class ScriptTest : public engine::testing::EngineTest {
  protected:
    // A tenth of a second per frame makes the waits countable: "wait 0.5" spans about five frames.
    ScriptTest() { frameTime = 0.1; }
    Input& input = ui.GetInput();
    ScopedLogSink log;
};

// Indexes count from 1 among siblings of the same name, so Row#4 is rows[3], while #0 and #6 find
// nothing among five rows. A trailing * matches by prefix and prefers the object created last.
TEST_F(ScriptTest, PathsSelectByIndexAndNewestPrefix) {
    auto& root = eng.GetScene().CreateObject("Canvas");
    auto& pages = eng.GetScene().CreateObject("Pages", &root);
    auto& oldPage = eng.GetScene().CreateObject("StartMenu(old)", &pages);
    auto& newPage = eng.GetScene().CreateObject("StartMenu", &pages);
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(&eng.GetScene().CreateObject("Row", &newPage));
    struct Case {
        const char* path;
        SceneObject* expected;
    } cases[] = {
        {"Canvas/Pages/StartMenu*", &newPage},
        {"Canvas/Pages/StartMenu(old)", &oldPage},
        {"Canvas/Pages/StartMenu/Row", rows[0]},
        {"Canvas/Pages/StartMenu/Row#4", rows[3]},
        {"Canvas/Pages/StartMenu/Row#6", nullptr},
        {"Canvas/Pages/StartMenu/Row#0", nullptr},
        {"Canvas/Nothing", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(driver.Find(c.path), c.expected) << c.path;
    // With the newer page gone, the same pattern falls back to the older "StartMenu(old)".
    eng.GetScene().Destroy(newPage);
    Step();
    EXPECT_EQ(driver.Find("Canvas/Pages/StartMenu*"), &oldPage) << "destroyed objects are skipped";
}

TEST_F(ScriptTest, UnknownCommandNamesTheLine) {
    ScriptRunner runner(eng, driver, "/tmp");
    try {
        runner.LoadText("frames 1\n\n# comment\nfly away\n", "demo.txt");
        FAIL() << "no error";
    } catch (const ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("demo.txt:4: unknown command 'fly'"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ScriptTest, KeyIsDownForOneFrameThenReleased) {
    ScriptRunner runner(eng, driver, "/tmp");
    runner.LoadText("key Escape\nframes 1\n");
    runner.Install();
    std::vector<bool> downs;
    // Samples the key once a frame, so the list shows in which frames it counted as newly pressed:
    // the first of four.
    eng.AddSystem(Phase::Physics, [&] { downs.push_back(input.GetKeyDown(Key::Escape)); });
    Frames(4);
    EXPECT_EQ(downs, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_TRUE(runner.Finished());
}

TEST_F(ScriptTest, WheelTurnsOverTheObjectsCentre) {
    auto& list = eng.GetScene().CreateObject("List");
    list.AddComponent<RectTransform>().SetSizeDelta({200, 100});
    std::vector<ScrollInput> turns;
    eng.AddSystem(Phase::Physics, [&] {
        for (const auto& t : input.FrameScrollEvents()) turns.push_back(t);
    });
    ScriptRunner runner(eng, driver, "/tmp");
    // The second wheel names an object that does not exist. It must fail the script without adding
    // a scroll event, hence exactly one recorded turn below.
    runner.LoadText("wheel List 0 -2\nframes 1\nwheel Nothing 0 1\n");
    runner.Install();
    Frames(4);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].position, *UiDriver::CenterOf(list));
    EXPECT_EQ(turns[0].delta, glm::vec2(0, -2));
    EXPECT_TRUE(runner.Failed());
    EXPECT_NE(runner.Failure().find("Nothing"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptTest, FailedExpectationStopsTheRunWithItsReason) {
    auto& o = eng.GetScene().CreateObject("Label");
    o.AddComponent<Text>().SetText("Привет, мир");
    ScriptRunner runner(eng, driver, "/tmp");
    runner.LoadText("expect Label text=Привет, мир\nexpect Label hidden\nexpect Label visible\n",
                    "s");
    runner.Install();
    Step();
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(runner.Failure(), "s:2: Label is visible");
    // A failure also asks the engine to quit.
    EXPECT_TRUE(eng.QuitRequested());
    o.SetActive(false);
}

TEST_F(ScriptTest, CustomVerbsRunWithTheirArguments) {
    std::vector<std::string> seen;
    ScriptRunner runner(eng, driver, "/tmp");
    // Added before LoadText, which rejects verbs it does not know. The handler gets the words
    // after the verb, here just "on".
    runner.AddVerb("offline", [&](const std::vector<std::string>& args) { seen = args; });
    runner.LoadText("offline on\n");
    runner.Install();
    Step();
    EXPECT_EQ(seen, std::vector<std::string>{"on"});
}

}  // namespace

namespace {

// A script is not done while its last command still waits: it keeps asking for frames, so an
// idle loop does not sleep through the wait.
TEST_F(ScriptTest, ALastCommandThatWaitsKeepsTheScriptRunning) {
    auto& late = eng.GetScene().CreateObject("Late");
    late.SetActive(false);
    // Each stays installed in the engine until the end.
    std::vector<std::unique_ptr<ScriptRunner>> runners;
    // Two frames are too short for each of these: 0.2 s against 0.5 s and 1 s, or two frames
    // against five.
    for (const char* last : {"wait 0.5", "frames 5", "waitfor 1 Late visible"}) {
        SCOPED_TRACE(last);
        // The previous round left the object visible, which would satisfy the waitfor at once.
        late.SetActive(false);
        // The vector may move its pointers as it grows, but the runners themselves stay where they
        // are.
        auto& runner = *runners.emplace_back(std::make_unique<ScriptRunner>(eng, driver, "/tmp"));
        runner.LoadText(std::string(last) + "\n");
        runner.Install();
        Frames(2);
        EXPECT_FALSE(runner.Finished());
        EXPECT_EQ(eng.SecondsUntilNextFrame(), 0) << "the wait asks for frames";
        late.SetActive(true);
        Frames(40);
        EXPECT_TRUE(runner.Finished());
        EXPECT_FALSE(runner.Failed()) << runner.Failure();
    }
}

TEST_F(ScriptTest, WaitForHoldsUntilTheConditionOrFailsAtTheDeadline) {
    auto& late = eng.GetScene().CreateObject("Late");
    late.SetActive(false);
    ScriptRunner runner(eng, driver, "/tmp");
    runner.LoadText("waitfor 1 Late visible\nwaitfor 0.5 Late hidden\n", "w");
    runner.Install();
    // About 0.3 s pass, well inside the first deadline of 1 s, so the script is neither failed nor
    // finished.
    Frames(3);
    EXPECT_FALSE(runner.Failed());
    EXPECT_FALSE(runner.Finished());
    late.SetActive(true);
    // The first wait is now met and the second begins, with its own 0.5 s. Two frames do not use
    // that up; the eight after them do, as the object is never hidden.
    Frames(2);
    EXPECT_FALSE(runner.Failed()) << runner.Failure();
    Frames(8);
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(runner.Failure(), "w:2: Late is visible after 0.5 s");
}

}  // namespace
