/*
 * Checks the slides themselves, with bare rectangles in place of real pages, so that the navigator
 * and its lock stay out of the way. The animator turns the fractions in slides.json into positions
 * using the current canvas size, moves the page over the slide duration and destroys a closed page
 * when its slide ends. Most tests start slides and then count frames of 0.125 s, four of which
 * make up the 0.5 s slide of nav.json. One test goes through the navigator, to show that its lock
 * follows the animator's duration.
 */
#include <gtest/gtest.h>

#include "app/page_animator.h"
#include "engine/ui/ui.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

class PageAnimatorTest : public ShellTest {
  protected:
    void SetUp() override {
        LoadScene("nav.json");
        // Can be resolved only after LoadScene, because the installers in nav.json are what bind
        // the animator in the container.
        animator = &Container().Resolve<PageAnimator>();
        Frame();
    }
    // Makes an empty child of Pages that fills it: anchors from corner to corner and no extra
    // size. At rest its local position is 0, so x reads directly as the slide offset.
    engine::RectTransform& NewPage(const char* name) {
        auto& rect = engine::CreateUiObject(Scene(), name, Pages());
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        return rect;
    }
    // Frames until `object` is gone; -1 if it outlives `limit` frames.
    int FramesUntilGone(const engine::SceneObject& object, int limit = 40) {
        // A weak pointer, so that watching the object does not keep it alive. IsAlive covers an
        // object that has been destroyed but is still owned somewhere.
        std::weak_ptr<const engine::SceneObject> watch = object.weak_from_this();
        for (int i = 1; i <= limit; ++i) {
            Frame();
            auto o = watch.lock();
            if (!o || !o->IsAlive()) return i;
        }
        return -1;
    }

    PageAnimator* animator = nullptr;
};

// Bad durations are refused when the template loads, not when a slide runs. The smallest case,
// -1e-9, shows that there is no tolerance below zero, while 0 itself is accepted.
TEST_F(PageAnimatorTest, ASlideDurationMustBeFiniteAndNotBelowZero) {
    int n = 0;
    for (const char* value : {"-0.5", "-1e-9", "\"fast\""}) {
        SCOPED_TRACE(value);
        const std::string file = "slow" + std::to_string(++n) + ".json";
        Write("templates/" + file,
              std::string(R"({"components": [{"type": "PageAnimator", "AnimationDuration": )") +
                  value + "}]}");
        std::string message;
        try {
            (void)templates->Load(file);
        } catch (const engine::TemplateError& e) {
            message = e.what();
        }
        // A search from position 0 that returns 0 means "starts with". The error must open with
        // the file and the path to the field, such as templates/slow1.json:
        // /components/0/AnimationDuration.
        EXPECT_EQ(message.rfind("templates/" + file + ": /components/0/AnimationDuration: ", 0), 0u)
            << message;
    }
    Write("templates/still.json",
          R"({"components": [{"type": "PageAnimator", "AnimationDuration": 0}]})");
    EXPECT_NO_THROW(templates->Load("still.json"));
}

TEST_F(PageAnimatorTest, SlidesAreFractionsOfTheCanvasSizeReadAtEverySlide) {
    EXPECT_EQ(animator->GetCanvasSize(), glm::vec2(1080, 1920));
    auto& a = NewPage("A");
    animator->Open(a);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 1080.0f) << "placed at the start at once";
    EXPECT_FLOAT_EQ(a.LocalPosition().y, 0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.0f);

    // A taller screen: the canvas keeps the reference area, so it gets narrower.
    Ui().GetScreen().SetSize(1080, 2400);
    Frame();
    const glm::vec2 size = animator->GetCanvasSize();
    // Fatal, because with an unchanged width the checks below could not tell a fresh reading of
    // the canvas from a remembered one.
    ASSERT_LT(size.x, 1080.0f);
    auto& b = NewPage("B");
    animator->ReturnOpen(b);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, -size.x) << "backward comes in from the left";
    animator->Close(a);
    // 0.375 s of a 0.5 s slide: the page has left 0 but has not yet reached the left edge at minus
    // one width.
    Frames(3);
    EXPECT_LT(a.LocalPosition().x, 0.0f);
    EXPECT_GT(a.LocalPosition().x, -size.x);
}

// The two closes start 0.25 s apart. Page a ends two frames after the second close, and b two
// frames after that, since the first count has already run two of b's four frames.
TEST_F(PageAnimatorTest, EachClosedPageIsDestroyedAtTheEndOfItsOwnSlide) {
    auto& a = NewPage("A");
    auto& b = NewPage("B");
    animator->Open(a);
    animator->Open(b);
    Frames(5);
    animator->Close(a);
    Frames(2);  // 0.25 s
    animator->ReturnClose(b);
    const int aGone = FramesUntilGone(a.Object());
    EXPECT_EQ(aGone, 2) << "0.5 s after its own close";
    EXPECT_EQ(FramesUntilGone(b.Object()), 2) << "0.25 s later, at the end of its slide";
}

TEST_F(PageAnimatorTest, AClosingSlideTakesOverFromAnOpeningOne) {
    auto& a = NewPage("A");
    animator->Open(a);
    // Halfway in time through the opening slide, so its tween is still running when Close starts
    // another on the same page.
    Frames(2);
    const float midway = a.LocalPosition().x;
    EXPECT_GT(midway, 0.0f);
    animator->Close(a);
    Frame();
    EXPECT_LT(a.LocalPosition().x, midway) << "the later tween drives the position";
    EXPECT_GT(FramesUntilGone(a.Object()), 0);
}

TEST_F(PageAnimatorTest, DurationZeroCompletesEverySlideAtItsFirstStep) {
    animator->SetAnimationDuration(0);
    auto& a = NewPage("A");
    auto& b = NewPage("B");
    // Page b is destroyed during the frame below, so its plain reference must not be used
    // afterwards; the Ref turns false instead.
    engine::Ref<engine::RectTransform> closed(b);
    animator->Open(a);
    animator->Close(b);
    Frame();
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.0f);
    EXPECT_FALSE(closed) << "destroyed at the end of its zero-length slide";
}

TEST_F(ShellTest, DurationZeroMakesTheNavigatorsLockZero) {
    LoadScene("nav.json");
    // Has to come before the first frame, which is when the navigator takes its lock length.
    Container().Resolve<PageAnimator>().SetAnimationDuration(0);
    Frame();
    EXPECT_FLOAT_EQ(Opener().OpeningTime(), 0.0f);
    Opener().Open(Page::StartMenu);
    Frame();
    Opener().Open(Page::Settings);
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
    Frame();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Settings"}));
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

TEST_F(PageAnimatorTest, ASlideAsksForEveryFrameUntilItEnds) {
    auto& a = NewPage("A");
    Frames(3);
    animator->Open(a);
    int frames = 0;
    // Relies on the slide landing on exactly 0. At 60 frames a second half a second is 30 frames,
    // so the lower bound of 25 leaves some room and the cap of 40 keeps the loop finite.
    while (a.LocalPosition().x != 0.0f && frames < 40) {
        ASSERT_EQ(Eng().SecondsUntilNextFrame(), 0) << "frame " << frames << " of the slide";
        Frame(1.0 / 60);
        ++frames;
    }
    EXPECT_GE(frames, 25) << "half a second at 60 frames a second, every one run";
}

}  // namespace
}  // namespace app::testing
