#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/input.h"

union SDL_Event;

namespace engine {

// Turns SDL's events into the engine's: mouse and the first finger as one pointer in output
// pixels, keys (Escape and the phone's back key as Escape), focus loss releasing everything,
// window size changes into the current Screen, and a quit request ending the engine.
class SdlEvents {
  public:
    // Both must outlive this object.
    SdlEvents(SdlRenderer& renderer, Input& input);

    // Drains SDL's queue; `engine` (may be null) is told to quit on a quit event.
    void Poll(Engine* engine);
    void Handle(const SDL_Event& event, Engine* engine);

    std::uint64_t EventsHandled() const { return handled_; }
    // False without a window (headless).
    bool Windowed() const { return !renderer_.Headless(); }

  private:
    glm::vec2 FromWindow(int x, int y) const;
    void Resized();

    SdlRenderer& renderer_;
    Input& input_;
    std::int64_t finger_ = -1;  // the touch that drives the pointer; -1: none
    bool fingerActive_ = false;
    std::uint64_t handled_ = 0;
};

// The engine key at an SDL scancode: by physical position, so WASD works on any layout.
Key KeyFromSdlScancode(int scancode);

// Polls at Phase::Events every frame, and makes the idle loop wait for SDL's events (with a
// window) or, headless, on a wake descriptor that the engine's wake and SIGINT/SIGTERM write
// to (SDL's queue is looked at after each wait), so an idle loop wakes only when due.
// `events` must outlive the engine's frames.
void AddSdlEventsSystem(Engine& engine, SdlEvents& events);

}  // namespace engine
