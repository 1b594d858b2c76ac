/*
 * Feeds SDL window events to the desktop app state notifier and checks which states its subscriber
 * hears. Each case is one run: the fixture brings up SDL's event subsystem with an empty queue,
 * then the test subscribes, pushes the case's events in order and compares the states heard with
 * the list in the case.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <ostream>
#include <vector>

#include "platform/ads/desktop_app_state_notifier.h"

namespace {

using platform::AppState;
using platform::DesktopAppStateNotifier;

// Window events as the desktop's window system sends them; what the app hears of each.
struct StateCase {
    const char* name;
    std::vector<Uint8> events;
    std::vector<AppState> heard;
};

std::ostream& operator<<(std::ostream& os, const StateCase& c) {
    // GoogleTest prints a failing parameter through this operator, so a failure shows the case's
    // name instead of raw bytes.
    return os << c.name;
}

class AppStateNotifierTest : public ::testing::TestWithParam<StateCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Nothing here polls the queue, so the pushed events are still in it and are dropped
        // before the subsystem goes down.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
};

TEST_P(AppStateNotifierTest, BackgroundIsTheWindowHiddenOrMinimisedNotFocus) {
    const auto& c = GetParam();
    // The watch runs inside SDL_PushEvent on this thread; posting runs it at once.
    DesktopAppStateNotifier notifier([](std::function<void()> action) { action(); });
    std::vector<AppState> heard;
    // The callback writes to a local by reference, and that local dies before the notifier, so no
    // event may be pushed once the loop is over.
    notifier.Subscribe([&](AppState s) { heard.push_back(s); });
    for (Uint8 window : c.events) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = window;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Order and count both matter: a Foreground heard on the focus gain as well as on the restore
    // would make three entries and fail.
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, AppStateNotifierTest,
    ::testing::Values(StateCase{"FocusLostAndRegained",
                                {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                {}},
                      StateCase{"MinimisedAndRestored",
                                {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                {AppState::Background, AppState::Foreground}},
                      StateCase{"HiddenAndShown",
                                {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                                {AppState::Background, AppState::Foreground}},
                      StateCase{"FocusGainedDoesNotEndAMinimise",
                                {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED,
                                 SDL_WINDOWEVENT_RESTORED},
                                {AppState::Background, AppState::Foreground}},
                      StateCase{"FocusLossWhileMinimisedTellsNothingMore",
                                {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
                                {AppState::Background}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
