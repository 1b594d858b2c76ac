#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <glm/glm.hpp>

#include "engine/clock.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_driver.h"
#include "platform/desktop/desktop_text_boundaries.h"
#include "platform/desktop/desktop_text_folding.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_content_opener.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_java_bridge.h"
#include "support/fakes/fake_links.h"
#include "support/fakes/fake_localization.h"
#include "support/fakes/fake_paths.h"
#include "support/fakes/fake_reachability.h"
#include "support/fakes/fake_settings_store.h"
#include "support/fakes/fake_storage_status.h"
#include "support/fakes/fake_web_request.h"

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60;

// The outside services as fakes. They outlive an engine, so a restart keeps what was stored:
// the packaged folder is "/assets" and the data directory "/data" in the in-memory file
// system that the scripted requests write into.
struct FakeServices {
    fakes::FakeSettingsStore settings;
    fakes::FakeReachability reachability;
    fakes::FakeLocalization localization;
    fakes::FakeLinks links;
    fakes::FakeJavaBridge javaBridge;
    fakes::FakeFileSystem fileSystem;
    fakes::FakePaths paths{"/assets", "/data"};
    fakes::FakeWebRequestFactory requests{&fileSystem};
    fakes::FakeAnalytics analytics;
    fakes::FakeContentOpener contentOpener;
    fakes::FakeStorageStatus storage;
    // The desktop's own text services: they only compute, so tests use them as they are.
    platform::DesktopTextFolding textFolding;
    platform::DesktopTextBoundaries textBoundaries;

    // Binds every fake under its service interface.
    void BindTo(Container& container);
};

// A headless engine on a manual clock with the interface system, a container and the
// interface driver: time moves only when the test steps it.
class EngineHarness {
  public:
    // `services`, when given, are bound in the container, then `bind` adds the fixture's own
    // bindings; the process-wide holders are then filled from the container, as the app does
    // (app::WireProcessWideHolders; the test main empties them after each test). A test that
    // changes a holder's service in the container afterwards wires them again the same way.
    explicit EngineHarness(FakeServices* services = nullptr,
                           const std::function<void(Container&)>& bind = {});
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // One frame after `dt` seconds (frameTime unless told).
    void Step() { Step(frameTime); }
    void Step(double dt);
    void Frames(int n) { Frames(n, frameTime); }
    void Frames(int n, double dt);
    // Frames of frameTime until `seconds` have passed (the last one may pass the mark).
    void Seconds(double seconds);

    // Press and release at `point`, then one frame.
    void Tap(glm::vec2 point, double dt = kFrame);
    // The same at the centre of `object`; throws when it has no rectangle.
    void Tap(SceneObject& object, double dt = kFrame);
    // Press at `from` for a frame, `steps` moves along the line one frame each, release at
    // `to` and one more frame.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, double dt = kFrame);
    // Escape (the phone's back key) down for one frame.
    void BackKey(double dt = kFrame);

    Input& In() { return ui.GetInput(); }

    ManualClock clock;
    Engine eng{clock};
    UiSystem ui{eng};
    Container container;
    UiDriver driver{eng.GetScene(), ui.GetInput()};
    // The length of the frames Step() and Frames(n) run.
    double frameTime = kFrame;
};

// The harness as a test fixture, with every fake service bound.
class EngineTest : public ::testing::Test, protected FakeServices, protected EngineHarness {
  protected:
    EngineTest() : EngineHarness(this) {}
};

}  // namespace engine::testing
