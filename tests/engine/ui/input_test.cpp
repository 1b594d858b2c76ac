/*
 * Checks how key and pointer events become per-frame state, and how a safe area is parsed and
 * fitted to the screen. Events wait until BeginFrame applies them, so a test sends events, calls
 * BeginFrame and then queries. The went-down and went-up answers hold for one frame, while held
 * state lasts until a release. Quit requests and screen changes need no frame and can be read back
 * at once.
 */
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"

using namespace engine;

namespace {

TEST(InputTest, KeyWentDownOnlyInTheFrameItArrived) {
    Input input;
    input.KeyDown(Key::Escape);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape)) << "applied at the next frame";
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    // The key is still held, so this press must not count as a new one; otherwise holding a key
    // would trigger its action again and again.
    input.KeyDown(Key::Escape);  // platform key repeat
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    input.KeyUp(Key::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
}

TEST(InputTest, PressAndReleaseInOneFrameStillCountsAsDown) {
    Input input;
    input.KeyDown(Key::Space);
    input.KeyUp(Key::Space);
    // Both events fall into one frame. The edges are remembered apart from the held state, so a
    // quick tap is not lost even though the key is already up when the frame is queried.
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.AnyKeyDown());
}

struct AxisCase {
    std::vector<Key> held;
    float horizontal, vertical;
};

// An empty list gets its own words, as the loop would print nothing for it. Otherwise names are
// joined with a plus sign from the second one on.
void PrintTo(const AxisCase& c, std::ostream* os) {
    if (c.held.empty()) *os << "nothing held";
    for (std::size_t i = 0; i < c.held.size(); ++i) *os << (i ? "+" : "") << KeyName(c.held[i]);
}

class AxisTable : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisTable, ArrowsAndWasd) {
    Input input;
    for (Key k : GetParam().held) input.KeyDown(k);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(input.GetAxis("Vertical"), GetParam().vertical);
}

// Opposite keys cancel, even across the two sets: A with Right gives 0. Two keys for the same
// direction do not add up: A with Left gives -1, not -2. Up is positive on the vertical axis.
INSTANTIATE_TEST_SUITE_P(Keys, AxisTable,
                         ::testing::Values(AxisCase{{}, 0, 0}, AxisCase{{Key::Left}, -1, 0},
                                           AxisCase{{Key::D}, 1, 0}, AxisCase{{Key::W}, 0, 1},
                                           AxisCase{{Key::Down}, 0, -1},
                                           AxisCase{{Key::A, Key::Right}, 0, 0},
                                           AxisCase{{Key::A, Key::Left}, -1, 0},
                                           AxisCase{{Key::Up, Key::S, Key::Right}, 1, 0}));

TEST(InputTest, UnknownAxisIsAnError) {
    Input input;
    EXPECT_THROW(input.GetAxis("Mouse X"), ArgumentError);
}

TEST(InputTest, KeyNamesRoundTripAndAliases) {
    // Starts at 1, which leaves the enum's value 0 out of the round trip, and stops before Count,
    // which serves as the end bound.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("back"), Key::Escape);
    EXPECT_EQ(KeyFromName("ESC"), Key::Escape);
    EXPECT_EQ(KeyFromName("Return"), Key::Enter);
    EXPECT_EQ(KeyFromName("w"), Key::W);
    EXPECT_EQ(KeyFromName("7"), Key::Digit7);
    // An unknown or empty name gives an empty optional rather than an exception, unlike an unknown
    // axis.
    EXPECT_FALSE(KeyFromName("Hyper").has_value());
    EXPECT_FALSE(KeyFromName("").has_value());
}

TEST(InputTest, PointerStateAndStrayEvents) {
    Input input;
    input.PointerUp({1, 1});  // release without a press: dropped
    input.PointerDown({10, 20});
    input.PointerMove({15, 25});
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(15, 25));
    // Down and Move; the stray release would have made it three. The position above is that of the
    // last event, not of the press.
    ASSERT_EQ(input.FramePointerEvents().size(), 2u);
    EXPECT_EQ(input.FramePointerEvents()[0].action, PointerAction::Down);

    // The pointer is still held from the frame before, so an Up is put in ahead of this Down.
    // Presses and releases thus stay paired for whoever reads the events.
    input.PointerDown({50, 50});  // lost release: the first press is closed first
    input.BeginFrame();
    ASSERT_EQ(input.FramePointerEvents().size(), 2u);
    EXPECT_EQ(input.FramePointerEvents()[0].action, PointerAction::Up);
    EXPECT_EQ(input.FramePointerEvents()[1].action, PointerAction::Down);

    // Ends the press as a normal release would: the next frame reports it as went-up, so listeners
    // can finish what the press began.
    input.ReleaseAll();
    input.BeginFrame();
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerWentUp());
}

TEST(InputTest, QuitRequestAndCurrent) {
    Input outer;
    {
        // The newest Input becomes the current one, and its destruction at the closing brace hands
        // the role back to outer.
        Input inner;
        EXPECT_EQ(&Input::Current(), &inner);
        inner.RequestQuit();
        EXPECT_TRUE(inner.QuitRequested());
        inner.ClearQuitRequest();
        EXPECT_FALSE(inner.QuitRequested());
    }
    EXPECT_EQ(&Input::Current(), &outer);
}

struct AreaCase {
    const char* text;
    std::optional<ScreenArea> expected;
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SafeAreaParse : public ::testing::TestWithParam<AreaCase> {};

TEST_P(SafeAreaParse, Parses) {
    EXPECT_EQ(ParseScreenArea(GetParam().text), GetParam().expected);
}

// Exactly four numbers are needed, with spaces around them and fractions allowed. A zero width, a
// negative offset, or text left over after a number, as in 10x, rejects the whole string instead
// of yielding a partial area.
INSTANTIATE_TEST_SUITE_P(
    Texts, SafeAreaParse,
    ::testing::Values(AreaCase{"0,80,1080,1760", ScreenArea{0, 80, 1080, 1760}},
                      AreaCase{" 10 , 20 ,30,40 ", ScreenArea{10, 20, 30, 40}},
                      AreaCase{"1.5,0,100,100", ScreenArea{1.5f, 0, 100, 100}},
                      AreaCase{"0,0,100", std::nullopt}, AreaCase{"0,0,100,100,5", std::nullopt},
                      AreaCase{"0,0,0,100", std::nullopt}, AreaCase{"-1,0,10,10", std::nullopt},
                      AreaCase{"a,b,c,d", std::nullopt}, AreaCase{"", std::nullopt},
                      AreaCase{"0,0,10x,10", std::nullopt}));

TEST(ScreenTest, SafeAreaIsWholeScreenUnlessSetAndStaysInside) {
    Screen screen(1080, 2400);
    EXPECT_EQ(screen.SafeArea(), (ScreenArea{0, 0, 1080, 2400}));
    screen.SetSafeArea(ScreenArea{0, 100, 1080, 2200});
    EXPECT_EQ(screen.SafeArea(), (ScreenArea{0, 100, 1080, 2200}));
    // The area would now reach from 100 to 2300 on a screen 1920 high, so its height shrinks to
    // 1920 - 100 = 1820 while its offset stays.
    screen.SetSize(1080, 1920);
    EXPECT_EQ(screen.SafeArea(), (ScreenArea{0, 100, 1080, 1820})) << "clipped to the screen";
    screen.SetSafeArea(std::nullopt);
    EXPECT_EQ(screen.SafeArea(), (ScreenArea{0, 0, 1080, 1920}));
    // Sizes below 1 are raised to 1, so code that divides by the width or height never meets a
    // zero.
    screen.SetSize(0, -5);
    EXPECT_EQ(screen.Width(), 1);
    EXPECT_EQ(screen.Height(), 1);
}

}  // namespace

TEST(InputTest, BlockedKeysReachNobodyAndHeldOnesAreLetGo) {
    Input input;
    input.KeyDown(Key::Space);
    input.BeginFrame();
    ASSERT_TRUE(input.GetKey(Key::Space));
    input.KeyDown(Key::Escape);  // queued before the block
    // Blocking works on three kinds of key at once: Escape already waiting in the queue, Enter
    // arriving during the block, and Space held from an earlier frame. The first two vanish, while
    // Space gets a release so that nothing stays stuck down.
    input.SetKeysBlocked(true);
    input.KeyDown(Key::Enter);
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_FALSE(input.GetKeyDown(Key::Enter));
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space)) << "a held key ends with a release";
    input.SetKeysBlocked(false);
    // A fresh press is sent after the block is lifted, which shows that keys work again from here
    // on.
    input.KeyDown(Key::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
}
