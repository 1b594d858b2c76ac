#include "engine/sdl/sdl_events.h"

#include <SDL2/SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>

#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

Key KeyFromSdlScancode(int scancode) {
    const auto sc = static_cast<SDL_Scancode>(scancode);
    // The three range checks need Key to list its letters, digits 1 to 9 and function keys without
    // gaps in SDL's order: C lies two past A in both.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    }
    switch (sc) {
        // SDL places 0 after 9, so it falls outside the range that starts at 1.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return Key::Unknown;
    }
}

SdlEvents::SdlEvents(SdlRenderer& renderer, Input& input) : renderer_(renderer), input_(input) {}

glm::vec2 SdlEvents::FromWindow(int x, int y) const {
    // Window coordinates differ from output pixels on high-DPI screens.
    const glm::vec2 window = renderer_.WindowSize();
    const glm::vec2 output = renderer_.OutputSize();
    // With a window 800 wide and an output 1600 wide, x = 100 becomes 200. A window size of zero
    // keeps the scale at 1 instead of dividing by it.
    const glm::vec2 scale{window.x > 0 ? output.x / window.x : 1.0f,
                          window.y > 0 ? output.y / window.y : 1.0f};
    return glm::vec2{static_cast<float>(x), static_cast<float>(y)} * scale;
}

// Takes the size from the renderer, since the event itself carries window coordinates. Without a
// current Screen nothing happens.
void SdlEvents::Resized() {
    if (Screen* screen = Screen::TryCurrent()) {
        const glm::ivec2 size = renderer_.OutputSize();
        screen->SetSize(size.x, size.y);
    }
}

void SdlEvents::Poll(Engine* engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, engine);
}

void SdlEvents::Handle(const SDL_Event& e, Engine* engine) {
    ++handled_;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            input_.RequestQuit();
            if (engine) engine->Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // held keys do not go down again
            Key key = KeyFromSdlScancode(e.key.keysym.scancode);
            if (key == Key::Unknown && e.key.keysym.sym == SDLK_AC_BACK) key = Key::Escape;
            if (key == Key::Unknown) break;
            if (e.type == SDL_KEYDOWN) {
                input_.KeyDown(key);
            } else {
                input_.KeyUp(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            input_.TextInput(e.text.text);
            break;
        case SDL_TEXTEDITING:
            input_.TextEditing(e.edit.text, e.edit.start);
            break;
        // Touch also arrives as synthetic mouse events; those are skipped so that a finger
        // is seen once, through its own events.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                input_.PointerDown(FromWindow(e.button.x, e.button.y), PointerSource::Mouse);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                input_.PointerUp(FromWindow(e.button.x, e.button.y), PointerSource::Mouse);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                input_.PointerMove(FromWindow(e.motion.x, e.motion.y), PointerSource::Mouse);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                glm::vec2 notches(e.wheel.preciseX, e.wheel.preciseY);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input_.Scroll(FromWindow(e.wheel.mouseX, e.wheel.mouseY), notches);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only the first finger down drives the pointer until it lifts.
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && !fingerActive_) {
                finger_ = id;
                fingerActive_ = true;
            } else if (!fingerActive_ || id != finger_) {
                break;
            }
            const glm::vec2 output = renderer_.OutputSize();
            const glm::vec2 at{e.tfinger.x * output.x, e.tfinger.y * output.y};
            if (e.type == SDL_FINGERDOWN) {
                input_.PointerDown(at);
            } else if (e.type == SDL_FINGERMOTION) {
                input_.PointerMove(at);
            } else {
                input_.PointerUp(at);
                fingerActive_ = false;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Resized();
                if (UiSystem* ui = UiSystem::TryCurrent()) ui->Redraw();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                // The window's pixels may be gone; an unchanged frame is drawn again.
                if (UiSystem* ui = UiSystem::TryCurrent()) ui->Redraw();
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                // Nothing is under the mouse once it has left the window.
                input_.PointerLeave();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input_.ReleaseAll();
                fingerActive_ = false;
            }
            break;
        default:
            break;
    }
}

namespace {

int g_wakeFd = -1;
struct sigaction g_previous[2];
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void WriteWake(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);  // async-signal-safe
}

// SDL's own handler (it queues the quit for the next pump) runs first; then the sleeping
// loop is woken, whichever thread the signal landed on.
void OnQuitSignal(int sig) {
    const int saved = errno;
    for (int i = 0; i < 2; ++i) {
        if (kQuitSignals[i] != sig) continue;
        const auto& prev = g_previous[i];
        if ((prev.sa_flags & SA_SIGINFO) == 0 && prev.sa_handler != SIG_DFL &&
            prev.sa_handler != SIG_IGN) {
            prev.sa_handler(sig);
        }
    }
    if (g_wakeFd >= 0) WriteWake(g_wakeFd);
    errno = saved;
}

// One per process, never closed: a late signal must not write into a reused descriptor.
int HeadlessWakeFd() {
    if (g_wakeFd >= 0) return g_wakeFd;
    g_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (int i = 0; i < 2; ++i) {
        struct sigaction now {};
        sigaction(kQuitSignals[i], nullptr, &now);
        // Left alone when nobody handles it (the default ends the process anyway).
        if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler == SIG_DFL ||
            now.sa_handler == SIG_IGN || now.sa_handler == OnQuitSignal) {
            continue;
        }
        g_previous[i] = now;
        struct sigaction ours {};
        ours.sa_handler = OnQuitSignal;
        sigemptyset(&ours.sa_mask);
        sigaction(kQuitSignals[i], &ours, nullptr);
    }
    return g_wakeFd;
}

}  // namespace

void AddSdlEventsSystem(Engine& engine, SdlEvents& events) {
    engine.AddSystem(Phase::Events, [&events, &engine] { events.Poll(&engine); });
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    const auto wake = [] {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);  // thread-safe
    };
    if (events.Windowed()) {
        // SDL sleeps in the window system until an event (or a pushed wake) arrives.
        engine.SetIdleWait(
            [](double seconds) {
                const int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
                return SDL_WaitEventTimeout(nullptr, std::max(1, ms)) == 1;
            },
            wake);
    } else {
        // Without a window SDL's own wait polls every millisecond: block on a wake of our own
        // instead, which posts, RequestFrame and the quit signals write to.
        const int fd = HeadlessWakeFd();
        // The frame about to run sees whatever woke the loop so far: those wakes are spent.
        engine.AddSystem(Phase::Events, [fd] {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
        });
        engine.SetIdleWait(
            [fd](double seconds) {
                pollfd p{fd, POLLIN, 0};
                const int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
                const int ready = ::poll(&p, 1, std::max(1, ms));
                if (ready > 0) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
                }
                SDL_PumpEvents();  // turns a caught signal into SDL's quit event
                return ready != 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
            },
            [fd] { WriteWake(fd); });
    }
}

}  // namespace engine
