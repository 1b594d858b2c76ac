#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui/input.h"
#include "support/engine_fixture.h"
#include "support/queued_random.h"

namespace app::gameplay_testing {

using app::testing::QueuedRandom;

// The shared engine harness (manual clock, input, fakes bound in its container) with physics,
// a recording log and the app-wide error handler caught. Frames advance the clock by hand.
class GameplayTest : public engine::testing::EngineTest {
  protected:
    GameplayTest();
    ~GameplayTest() override;

    engine::SceneObject& Object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return Scene().CreateObject(name, parent);
    }
    // A box collider volume; `body` adds the rigid body that makes overlaps report.
    engine::SceneObject& Volume(const std::string& name, glm::vec3 position, bool trigger,
                                bool body, const std::string& tag = "Untagged");

    // One frame after `dt` seconds of real time; several frames.
    void Frame(double dt = 0.1);
    void Frames(int n, double dt = 0.1);
    // Holds `key` down for the next frame and releases it after.
    void Press(engine::Key key, double dt = 0.1);

    // Information lines logged so far, and the clearing of them.
    std::vector<std::string> Info() const { return log->Messages(engine::LogLevel::Info); }
    void ClearLog() { log->Clear(); }
    engine::Scene& Scene() { return eng.GetScene(); }
    engine::Input& Keys() { return In(); }

    engine::ScopedLogSink log;
    // What reached the app-wide handler, as "Type: message".
    std::vector<std::string> errors;
    QueuedRandom random;
    engine::PhysicsWorld& physics = engine::InstallPhysics(eng);
};

// The number of errors starting with "NullReferenceError".
int NullReferences(const std::vector<std::string>& errors);

}  // namespace app::gameplay_testing
