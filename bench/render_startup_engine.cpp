// Start-up through the engine: the same work as render_startup_probe (offscreen frame, one
// font, one PNG, one presented frame) but through the engine's loop, the SDL renderer and the
// SDL events system, as the app's headless path does. Time the two side by side, e.g.
//   /usr/bin/time -v build/<dir>/bench/render_startup_engine FONT.ttf IMAGE.png
// Usage: render_startup_engine FONT.ttf IMAGE.png   (exit code 0 once a frame was presented)
#include <cstdio>
#include <memory>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sdl/sdl_events.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/input.h"

using namespace engine;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf IMAGE.png\n", argv[0]);
        return 2;
    }
    MonotonicClock clock;
    std::uint64_t presented = 0;
    {
        VideoOptions options;
        options.headless = true;
        auto renderer = CreateSdlRenderer(options);
        Input input;
        SdlEvents events(*renderer, input);
        Engine eng(clock);
        AddSdlEventsSystem(eng, events);
        Font font(argv[1]);
        Sprite sprite;
        sprite.texture = std::make_shared<Texture2D>(argv[2]);
        eng.AddSystem(Phase::Render, [&] {
            renderer->BeginFrame(*ParseColor("#102030"));
            ImageDraw image;
            image.sprite = &sprite;
            image.dest = {142, 300, 256, 256};
            renderer->DrawImage(image);
            TextDraw text;
            text.font = &font;
            text.text = "Загрузка… Loading";
            text.dest = {40, 600, 460, 60};
            renderer->DrawText(text);
            renderer->EndFrame();
        });
        eng.Run(1);
        presented = renderer->FramesPresented();
        eng.Shutdown();
    }
    return presented == 1 ? 0 : 1;
}
