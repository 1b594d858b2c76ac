/*
 * Gathers unhandled engine errors as text that tests can inspect, and wraps the engine harness
 * with short helpers for frames, key presses and collider objects.
 */
#include "gameplay/gameplay_fixture.h"

#include <algorithm>
#include <sstream>

#include "engine/errors.h"
#include "engine/task.h"

namespace app::gameplay_testing {

GameplayTest::GameplayTest() {
    // The handler captures this fixture, so the destructor must remove it.
    engine::SetUnhandledErrorHandler(
        [this](std::exception_ptr e) { errors.push_back(engine::DescribeError(e)); });
}

GameplayTest::~GameplayTest() {
    // Before the handler and what it writes to go.
    eng.Shutdown();
    engine::SetUnhandledErrorHandler({});
}

// A body is optional: without one the object has just its collider.
engine::SceneObject& GameplayTest::Volume(const std::string& name, glm::vec3 position, bool trigger,
                                          bool body, const std::string& tag) {
    auto& o = Object(name);
    o.SetLocalPosition(position);
    o.SetTag(tag);
    o.AddComponent<engine::BoxCollider>().isTrigger = trigger;
    if (body) o.AddComponent<engine::RigidBody>();
    return o;
}

void GameplayTest::Frame(double dt) {
    Step(dt);
}

void GameplayTest::Frames(int n, double dt) {
    EngineHarness::Frames(n, dt);
}

// The key is held for exactly one frame. The release comes after it, so no frame has run since
// when this returns.
void GameplayTest::Press(engine::Key key, double dt) {
    Keys().KeyDown(key);
    Frame(dt);
    Keys().KeyUp(key);
}

// Counts messages that begin with the error name; a mention further in does not count.
int NullReferences(const std::vector<std::string>& errors) {
    return static_cast<int>(std::count_if(errors.begin(), errors.end(), [](const std::string& e) {
        return e.rfind("NullReferenceError", 0) == 0;
    }));
}

}  // namespace app::gameplay_testing
