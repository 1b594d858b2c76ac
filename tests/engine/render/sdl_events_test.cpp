/*
 * Checks how SDL events turn into engine input. A test pushes hand-built events onto SDL's own
 * queue, calls Frame to drain them through SdlEvents into the Input and step it, then reads the
 * resulting state. A headless 320x200 renderer supplies the output size that finger positions and
 * the resize test are measured against. The queue belongs to the whole process, so SetUp empties
 * it before a test starts. The last test skips Frame and lets the engine's own frame do the
 * polling through a registered system.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_events.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The engine, its clock and the interface come from the base fixture; this class adds a renderer,
// the event source and helpers that build events.
class SdlEventsTest : public engine::testing::EngineTest {
  protected:
    void SetUp() override {
        VideoOptions options;
        options.headless = true;
        options.windowSize = {320, 200};
        // The renderer comes first because SdlEvents is built on a reference to it.
        renderer = CreateSdlRenderer(options);
        events = std::make_unique<SdlEvents>(*renderer, input);
        // Drops whatever start-up or an earlier test left in the queue, since some tests compare
        // exact event counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Runs before the members are destroyed, so a system that was given the event source is shut
    // down while that object still exists.
    void TearDown() override { eng.Shutdown(); }

    // SDL_PushEvent copies the event and returns 1 on success, 0 when a filter dropped it and a
    // negative value on error, so anything but 1 means the test has no input to look at.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A nonzero repeat marks a key-down that the system generates while the key is held.
    void Key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must go into the member that matches the type.
        // The button argument is not used for motion.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        Push(e);
    }
    // Finger positions are fractions of the window, 0 to 1, not pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // What the frame sees: SDL's queue into the input, then the input's frame step.
    void Frame() {
        // The poll has to come first, so that BeginFrame has the new events to turn into this
        // frame's downs and ups.
        events->Poll(&eng);
        input.BeginFrame();
    }

    // Bound to the interface's own Input, so events fed here are seen by the engine's systems as
    // well.
    Input& input = ui.GetInput();
    std::unique_ptr<SdlRenderer> renderer;
    // Declared after the renderer it refers to, and so destroyed before it.
    std::unique_ptr<SdlEvents> events;
};

struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    engine::Key expected;  // Unknown: nothing goes down
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "scancode " << static_cast<int>(c.scancode) << " key " << std::hex << c.sym << std::dec
        << " to " << KeyName(c.expected);
}

// WithParamInterface adds the parameter to the existing fixture, so the table tests share its
// helpers.
class SdlKeyTest : public SdlEventsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SdlKeyTest, MapsKeysByPosition) {
    const KeyCase& c = GetParam();
    Key(SDL_KEYDOWN, c.scancode, c.sym);
    Frame();
    // For an unmapped key the check is that no key at all went down, which also catches a mapping
    // to a wrong key.
    if (c.expected == engine::Key::Unknown) {
        EXPECT_FALSE(input.AnyKeyDown());
    } else {
        EXPECT_TRUE(input.GetKeyDown(c.expected)) << KeyName(c.expected);
    }
    Key(SDL_KEYUP, c.scancode, c.sym);
    Frame();
    if (c.expected != engine::Key::Unknown) {
        EXPECT_TRUE(input.GetKeyUp(c.expected));
    }
}

// Several SDL keys may share one engine key: both Enter keys give Enter, and Back gives Escape.
// SDL numbers the scancode of 0 after that of 9, so 0, 1 and 9 are the digits where a mapping by
// offset would slip.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeyTest,
    ::testing::Values(KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, engine::Key::Escape},
                      KeyCase{SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, engine::Key::Escape},
                      // some platforms deliver the back key with no scancode
                      KeyCase{SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK, engine::Key::Escape},
                      KeyCase{SDL_SCANCODE_W, SDLK_w, engine::Key::W},
                      // a Cyrillic layout gives another symbol at the same position
                      KeyCase{SDL_SCANCODE_A, 0x444, engine::Key::A},
                      KeyCase{SDL_SCANCODE_Z, SDLK_z, engine::Key::Z},
                      KeyCase{SDL_SCANCODE_UP, SDLK_UP, engine::Key::Up},
                      KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, engine::Key::Right},
                      KeyCase{SDL_SCANCODE_RETURN, SDLK_RETURN, engine::Key::Enter},
                      KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, engine::Key::Enter},
                      KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, engine::Key::Space},
                      KeyCase{SDL_SCANCODE_0, SDLK_0, engine::Key::Digit0},
                      KeyCase{SDL_SCANCODE_1, SDLK_1, engine::Key::Digit1},
                      KeyCase{SDL_SCANCODE_9, SDLK_9, engine::Key::Digit9},
                      KeyCase{SDL_SCANCODE_F1, SDLK_F1, engine::Key::F1},
                      KeyCase{SDL_SCANCODE_F12, SDLK_F12, engine::Key::F12},
                      KeyCase{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, engine::Key::LeftShift},
                      KeyCase{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, engine::Key::Unknown}));

TEST_F(SdlEventsTest, HeldKeyRepeatsDoNotGoDownAgain) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape));
    // The same key-down with the repeat flag set: GetKeyDown reports the moment of pressing,
    // GetKey the held state, so only the second stays true.
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1);
    Frame();
    EXPECT_FALSE(input.GetKeyDown(engine::Key::Escape));
    EXPECT_TRUE(input.GetKey(engine::Key::Escape));
}

TEST_F(SdlEventsTest, MouseLeftButtonIsThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 20));
    // Move and release arrive in one frame. Both stay in the event list in order, while the
    // position is that of the last one, 31, 41.
    Mouse(SDL_MOUSEMOTION, 30, 40);
    Mouse(SDL_MOUSEBUTTONUP, 31, 41);
    Frame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(31, 41));
    ASSERT_EQ(input.FramePointerEvents().size(), 2u);
    EXPECT_EQ(input.FramePointerEvents()[0].action, PointerAction::Move);
}

// SDL can make mouse events out of touches and marks them with SDL_TOUCH_MOUSEID. Taking those as
// well would count a touch twice, once as a finger and once as a mouse.
TEST_F(SdlEventsTest, OtherButtonsAndTouchSynthesisedMouseAreIgnored) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEMOTION, 50, 50, 0, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(input.PointerWentDown());
    EXPECT_TRUE(input.FramePointerEvents().empty());
}

TEST_F(SdlEventsTest, TheMouseWheelTurnsAtThePointerAndFlippedWheelsAreTurnedBack) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The two fields differ on purpose: expecting -1.5 proves that the precise value is read and
    // not the whole steps in y.
    e.wheel.preciseY = -1.5f;
    e.wheel.y = -1;
    e.wheel.mouseX = 12;
    e.wheel.mouseY = 34;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
    // A flipped wheel reports the opposite sign, so the same -1.5 must arrive as +1.5.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(e);
    e.wheel.which = SDL_TOUCH_MOUSEID;  // touch pads scroll through their own gestures
    Push(e);
    Frame();
    ASSERT_EQ(input.FrameScrollEvents().size(), 2u);
    EXPECT_EQ(input.FrameScrollEvents()[0].position, glm::vec2(12, 34));
    EXPECT_EQ(input.FrameScrollEvents()[0].delta, glm::vec2(0, -1.5f));
    EXPECT_EQ(input.FrameScrollEvents()[1].delta, glm::vec2(0, 1.5f));
    Frame();
    EXPECT_TRUE(input.FrameScrollEvents().empty()) << "a turn is seen in one frame only";
}

TEST_F(SdlEventsTest, FirstFingerDrivesThePointerInOutputPixels) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    Frame();
    EXPECT_TRUE(input.PointerWentDown());
    // Fractions times the 320x200 output: 0.5 * 320 = 160 and 0.25 * 200 = 50.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(160, 50));
    ASSERT_EQ(input.FramePointerEvents().size(), 1u);
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Frame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(80, 100));
    // The move and the lift of finger 7. Both events of finger 8 are dropped, and its lift does
    // not release the pointer.
    EXPECT_EQ(input.FramePointerEvents().size(), 2u);
    // After the first finger lifts, the next one down takes over.
    Finger(SDL_FINGERDOWN, 8, 1.0f, 1.0f);
    Frame();
    EXPECT_TRUE(input.PointerWentDown());
    // A fraction of 1 gives the full size, one past the last pixel; the position is not clamped.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(320, 200));
}

TEST_F(SdlEventsTest, QuitEndsTheEngineAndTellsTheInput) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // Pushing alone changes nothing; the request appears once the queue is polled.
    EXPECT_FALSE(eng.QuitRequested());
    Frame();
    EXPECT_TRUE(eng.QuitRequested());
    EXPECT_TRUE(input.QuitRequested());
}

TEST_F(SdlEventsTest, FocusLossReleasesHeldKeysAndPointer) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_D);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    Frame();
    ASSERT_TRUE(input.GetKey(engine::Key::D));
    ASSERT_TRUE(input.PointerHeld());
    // The key-up and button-up may go to another window after focus is lost, so without this
    // release both would stay held.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Frame();
    EXPECT_FALSE(input.GetKey(engine::Key::D));
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(SdlEventsTest, SizeChangeUpdatesTheScreen) {
    // Starts at a size unlike the renderer's. The event's own size fields stay zero, so the
    // 320x200 expected below must come from the renderer's output and not from the event.
    Screen screen(1080, 1920);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(e);
    Frame();
    EXPECT_EQ(screen.Width(), 320);
    EXPECT_EQ(screen.Height(), 200);
}

TEST_F(SdlEventsTest, SystemPollsAtTheEventsPhase) {
    AddSdlEventsSystem(eng, *events);
    Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // RunFrame replaces the Frame helper here, so both the poll and the input step come from the
    // engine's systems.
    clock.Advance(1.0 / 60);
    eng.RunFrame();
    EXPECT_TRUE(eng.QuitRequested());
    EXPECT_EQ(events->EventsHandled(), 2u);
    // The interface system's input phase runs after the events phase in the same frame.
    EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape));
}

}  // namespace
