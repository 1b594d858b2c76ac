// The --script command reader, then the commands it accepted, run against a small scene on a
// manual clock with the desktop's own verbs as the app registers them. A line it cannot take
// is an ArgumentError at load; a command that cannot run fails the script, never the process.
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/script.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "fuzz/fuzz_support.h"

namespace {

// A canvas with a button and a label, enough for paths, taps, drags and text conditions.
void BuildScene(engine::Scene& scene) {
    auto& canvas = engine::CreateUiObject(scene, "Canvas");
    canvas.SetSizeDelta({540, 960});
    auto& button = engine::CreateUiObject(scene, "Button", &canvas.Object());
    button.SetSizeDelta({200, 100});
    button.Object().AddComponent<engine::Image>();
    button.Object().AddComponent<engine::Button>();
    for (int i = 0; i < 3; ++i) {
        auto& row = engine::CreateUiObject(scene, "Row", &canvas.Object());
        row.SetAnchoredPosition({0, -120.0f * static_cast<float>(i + 1)});
        row.SetSizeDelta({540, 100});
        row.Object().AddComponent<engine::Text>().SetText("Row " + std::to_string(i + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ManualClock clock;
    engine::Engine eng{clock};
    engine::UiSystem ui{eng};
    ui.GetScreen().SetSize(540, 960);
    engine::UiDriver driver{eng.GetScene(), ui.GetInput()};
    BuildScene(eng.GetScene());
    engine::ScriptRunner script(eng, driver, fuzz::ScratchFolder(),
                                [](const std::string&) { return true; });
    script.AddVerb("offline", [](const std::vector<std::string>&) {});
    for (const char* verb : {"hold", "release"}) {
        const bool down = verb[0] == 'h';
        script.AddVerb(verb, [&ui, down](const std::vector<std::string>& args) {
            const auto key = engine::KeyFromName(args.empty() ? "" : args[0]);
            if (!key) throw engine::ArgumentError("unknown key");
            down ? ui.GetInput().KeyDown(*key) : ui.GetInput().KeyUp(*key);
        });
    }
    for (const char* verb : {"background", "foreground", "dump"})
        script.AddVerb(verb, [](const std::vector<std::string>&) {});
    try {
        script.LoadText(fuzz::Text(data, size), "fuzz.txt");
    } catch (const engine::ArgumentError&) {
        eng.Shutdown();
        return 0;
    }
    script.Install();
    // Long waits are cut short: the commands, not the clock, are under test.
    for (int frame = 0;
         frame < 200 && !script.Finished() && !script.Failed() && !eng.QuitRequested(); ++frame) {
        clock.Advance(0.25);
        eng.RunFrame();
    }
    eng.Shutdown();
    return 0;
}
