/*
 * Drives a headless engine one frame at a time. Input goes in through the driver or Input, and
 * Step then moves the manual clock before it runs the frame, so the frame already sees the new
 * time.
 */
#include "support/engine_fixture.h"

#include <cmath>
#include <stdexcept>

#include "process_wide_holders.h"

namespace engine::testing {

void FakeServices::BindTo(Container& container) {
    container.Bind<platform::SettingsStore>(settings);
    container.Bind<platform::Reachability>(reachability);
    container.Bind<platform::Localization>(localization);
    container.Bind<platform::Links>(links);
    container.Bind<platform::JavaBridge>(javaBridge);
    container.Bind<platform::FileSystem>(fileSystem);
    container.Bind<platform::Paths>(paths);
    container.Bind<platform::WebRequestFactory>(requests);
    container.Bind<platform::Analytics>(analytics);
    container.Bind<platform::ContentOpener>(contentOpener);
    container.Bind<platform::StorageStatus>(storage);
    container.Bind<platform::TextFolding>(textFolding);
    container.Bind<engine::TextBoundaries>(textBoundaries);
}

EngineHarness::EngineHarness(FakeServices* services, const std::function<void(Container&)>& bind) {
    if (services) services->BindTo(container);
    if (bind) bind(container);
    // Comes last, so the holders are filled from a container that has both the fakes and the
    // fixture's own bindings.
    app::WireProcessWideHolders(container);
}

EngineHarness::~EngineHarness() {
    // Runs in the destructor body, while the interface system, container and driver are still
    // alive; as members they are destroyed before the engine.
    eng.Shutdown();
}

void EngineHarness::Step(double dt) {
    clock.Advance(dt);
    eng.RunFrame();
}

void EngineHarness::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Step(dt);
}

void EngineHarness::Seconds(double seconds) {
    // Rounds up to whole frames: at 60 a second, 0.51 s is 30.6 and gives 31. The small
    // subtraction keeps 0.5 s at 30 when the division lands a hair above it.
    Frames(static_cast<int>(std::ceil(seconds / frameTime - 1e-9)));
}

void EngineHarness::Tap(glm::vec2 point, double dt) {
    driver.Tap(point);
    Step(dt);
}

void EngineHarness::Tap(SceneObject& object, double dt) {
    if (!driver.Tap(object)) throw std::runtime_error("tap on an object without a rectangle");
    Step(dt);
}

void EngineHarness::Drag(glm::vec2 from, glm::vec2 to, int steps, double dt) {
    driver.Press(from);
    Step(dt);
    for (glm::vec2 p : UiDriver::DragPoints(from, to, steps)) {
        driver.MoveTo(p);
        Step(dt);
    }
    // With the default four steps the drag takes six frames: press, four moves, release.
    driver.Release(to);
    Step(dt);
}

void EngineHarness::BackKey(double dt) {
    In().KeyDown(Key::Escape);
    Step(dt);
    // Released after the frame, so that frame sees the key down; the release gets no frame of its
    // own.
    In().KeyUp(Key::Escape);
}

}  // namespace engine::testing
