/*
 * Taps the store buttons and reads back the toast each one raises, then measures the real toast
 * template on screen. The fake link service is told its outcome first, a button is clicked, a
 * frame runs, and the shown text is compared with the expected one. The later tests show a toast
 * directly and check its place over a changeable banner height and the contrast of its text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../catalogue/catalogue_fixture.h"
#include "ads/banner_area_fitter.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui.h"
#include "platform/ads/banner_space.h"
#include "platform/links.h"
#include "store_buttons.h"

// What each action of the settings page says in the toast, in both forms and both languages,
// and where the shipped toast sits: above the banner.
namespace app::testing {
namespace {

using platform::LinkOutcome;

class ActionToastsTest : public CatalogueTest {
  protected:
    // The settings and the template are written first because Create loads the template by file
    // name.
    ActionToastsTest() {
        Write("data/store.json", kStoreSettingsJson);
        Write("templates/buttons.json", kStoreButtonsJson);
        // The desktop: no Java runtime, so the share goes to the platform's (the clipboard).
        javaBridge.SetNotSupported(true);
        buttons = &Create("buttons.json");
        // Its installer ran at creation; the store links come from its settings.
        buttons->GetComponent<engine::InstallerComponent>()->InstallBindings(Container());
    }
    // Clicks the named button and runs one frame before reading, so the result is what the toast
    // shows after that frame. The name must exist in the template, since the result of Find is
    // used unchecked.
    std::string TapAndRead(const std::string& name) {
        buttons->Find(name)->GetComponent<engine::Button>()->Click();
        Frame(1.0 / 60);
        return ToastShown();
    }

    engine::SceneObject* buttons = nullptr;
};

// One row of the table: the button to tap, the two link outcomes to set up, and the text expected
// in each language.
struct ActionCase {
    const char* name;
    const char* button;
    LinkOutcome open;   // what opening a link comes to
    LinkOutcome share;  // what the platform's share comes to
    const char* en;
    const char* ru;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class EachAction : public ActionToastsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EachAction, SaysWhatBecameOfItInEitherLanguage) {
    const ActionCase& c = GetParam();
    links.SetOpenOutcome(c.open);
    links.SetShareOutcome(c.share);
    EXPECT_EQ(TapAndRead(c.button), c.en);

    // The same button is tapped again after the switch, so the second message must replace the
    // English one in a toast that already exists.
    LoadStrings("ru");
    localization.SetSelectedLocale({"ru", "Русский"});
    EXPECT_EQ(TapAndRead(c.button), c.ru);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Actions, EachAction,
    ::testing::Values(ActionCase{"RateOpened", "Rate", LinkOutcome::Opened, LinkOutcome::Copied,
                                 "Opening the store page in your browser",
                                 "Открываем страницу магазина в браузере"},
                      ActionCase{"RateNoHandler", "Rate", LinkOutcome::NoHandler,
                                 LinkOutcome::Copied, "No program here can open links",
                                 "Здесь нет программы, которая открывает ссылки"},
                      ActionCase{"RateFailed", "Rate", LinkOutcome::Failed, LinkOutcome::Copied,
                                 "Could not open the store page",
                                 "Не удалось открыть страницу магазина"},
                      ActionCase{"MoreOpened", "More", LinkOutcome::Opened, LinkOutcome::Copied,
                                 "Opening the store page in your browser",
                                 "Открываем страницу магазина в браузере"},
                      ActionCase{"MoreFailed", "More", LinkOutcome::Failed, LinkOutcome::Copied,
                                 "Could not open the store page",
                                 "Не удалось открыть страницу магазина"},
                      ActionCase{"ShareCopied", "Share", LinkOutcome::Opened, LinkOutcome::Copied,
                                 "Link copied — paste it to share",
                                 "Ссылка скопирована — вставьте её, чтобы поделиться"},
                      ActionCase{"ShareFailed", "Share", LinkOutcome::Opened, LinkOutcome::Failed,
                                 "Could not share the link", "Не удалось поделиться ссылкой"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the open outcome is set here; the share relies on the fake's default, which has to be
// Copied. The counts at the end show that each tap reached its own service once.
TEST_F(ActionToastsTest, TheLaterActionsMessageReplacesTheEarlierOne) {
    links.SetOpenOutcome(LinkOutcome::Failed);
    EXPECT_EQ(TapAndRead("Rate"), "Could not open the store page");
    EXPECT_EQ(TapAndRead("Share"), "Link copied — paste it to share");
    EXPECT_EQ(links.Opened().size(), 1u);
    EXPECT_EQ(links.Shared().size(), 1u);
}

// A banner height the test can change between two Show calls.
class SetBannerSpace : public platform::BannerSpace {
  public:
    float CoveredBottom() const override { return covered; }
    float covered = 0;
};

// The shipped toast's plate in units of its canvas.
struct PlateRect {
    float bottom;
    float height;
    float width;
};

class ShippedToastTest : public ActionToastsTest {
  protected:
    // A toast of its own over a banner space of the test's.
    PlateRect Show(const std::string& message) {
        // The banner space is bound before the toast is created, so that the toast is built
        // against this one. Later calls reuse the same toast and see the changed height.
        if (!toast) {
            Container().Bind<platform::BannerSpace>(space);
            toast = Create("toast.json").GetComponent<engine::Toast>();
        }
        toast->Show(message);
        Frames(3, 1.0 / 60);
        auto& plate = *toast->Object().Find("Area/Plate");
        auto* canvas = engine::Canvas::RootCanvasOf(plate);
        // The rectangle is measured from the top of the screen in pixels, so the gap below the
        // plate is the height minus y minus h, divided by the canvas scale. With height 1920, y
        // 1700, h 100 and scale 2 that is 120 / 2 = 60 units.
        const engine::RectF rect = plate.GetComponent<engine::RectTransform>()->ScreenRect();
        const float scale = canvas->ScaleFactor();
        const float screenHeight = Ui().GetScreen().Size().y;
        return {(screenHeight - rect.y - rect.h) / scale, rect.h / scale, rect.w / scale};
    }

    SetBannerSpace space;
    engine::Toast* toast = nullptr;
};

TEST_F(ShippedToastTest, ItSitsAboveTheBanner) {
    const PlateRect free = Show("Path copied");
    space.covered = 150;
    const PlateRect lifted = Show("Path copied");
    EXPECT_GE(lifted.bottom, 150 + BannerAreaFitter::kDefaultMargin) << "clear of the banner";
    // Without this, a toast that always sat high would pass the check above.
    EXPECT_GT(lifted.bottom, free.bottom);
}

// WCAG's relative luminance of an opaque colour.
double Luminance(const engine::Color& c) {
    auto channel = [](float v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

TEST_F(ShippedToastTest, ItsTextReadsWellOnItsPlate) {
    Show("Path copied");
    const auto plate =
        toast->Object().Find("Area/Plate")->GetComponent<engine::Image>()->GetColor();
    const auto text =
        toast->Object().Find("Area/Plate/Message")->GetComponent<engine::Text>()->GetColor();
    // Luminance ignores alpha, so the ratio below means something only when both colours are
    // opaque.
    ASSERT_FLOAT_EQ(plate.a, 1.0f) << "an opaque plate, whatever lies below";
    ASSERT_FLOAT_EQ(text.a, 1.0f);
    const double lighter = std::max(Luminance(plate), Luminance(text));
    const double darker = std::min(Luminance(plate), Luminance(text));
    // The 0.05 on both sides is WCAG's allowance for stray light; white on black gives 1.05 / 0.05
    // = 21.
    EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5);
}

}  // namespace
}  // namespace app::testing
