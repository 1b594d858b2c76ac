// The more-info page, the continue-to-install pop-up and the pre-install page.
#include <gtest/gtest.h>

#include "catalogue/continue_to_install_pop_up.h"
#include "catalogue_fixture.h"
#include "engine/ui/graphic.h"

namespace app::testing {
namespace {

class InstallPagesTest : public CatalogueTest {
  protected:
    // Looks at the direct children of the current page and leaves out pop-ups that are destroyed
    // but still in the list.
    int PopUps() {
        int n = 0;
        for (const auto& c : Current().Children()) {
            n += c->IsLive() && c->Name() == "ContinueToInstallPopUp" ? 1 : 0;
        }
        return n;
    }
};

// frame tells which of two parts the page shows: true for the framed version text, false for the
// all-versions label.
struct VersionsCase {
    const char* name;
    const char* versions;
    bool frame;
};

// GoogleTest finds this by its name and uses it to print the parameter, which it would otherwise
// show as raw bytes.
void PrintTo(const VersionsCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionsText : public InstallPagesTest, public ::testing::WithParamInterface<VersionsCase> {};

TEST_P(VersionsText, ShownVerbatimOrTheAllVersionsLabel) {
    const VersionsCase& c = GetParam();
    auto list = MakeCatalogue(1);
    // Changed before the entry is chosen and the page opened, so the page is built from this text.
    list->Addons[0].Versions = c.versions;
    CurrentAddonContainer::SetCurrentAddon(AddonDataList::Entry(list, 0));
    OpenPage(Page::AddonMoreInfo);
    EXPECT_EQ(Shown("Safe/Versions"), c.frame);
    EXPECT_EQ(Shown("Safe/AllVersions"), !c.frame);
    // The framed text is compared only when the frame is expected; for the empty case the hidden
    // frame is the whole check.
    if (c.frame) {
        EXPECT_EQ(TextAt("Safe/Versions/Text"), c.versions);
    }
    EXPECT_EQ(TextAt("Safe/Top/Name"), "Entry 1");
    EXPECT_EQ(Get<engine::Image>("Safe/Top/Icon").GetSprite(), list->Addons[0].Icon);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// hence the separate name field.
INSTANTIATE_TEST_SUITE_P(Entries, VersionsText,
                         ::testing::Values(VersionsCase{"Empty", "", false},
                                           VersionsCase{"OneLine", "1.19.0 – 1.19.83", true},
                                           VersionsCase{"TwoLines", "1.20.0\n1.21.0+", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallPagesTest, ShippedEntriesShowTheirVersionsOrTheLabel) {
    Choose("sky_islands");  // no versions
    OpenPage(Page::AddonMoreInfo);
    EXPECT_TRUE(Shown("Safe/AllVersions"));
    EXPECT_FALSE(Shown("Safe/Versions"));
    // Opening the same page again has to show the new choice, so nothing of the first entry may
    // stay on it.
    Choose("crystal_caves");
    OpenPage(Page::AddonMoreInfo);
    EXPECT_FALSE(Shown("Safe/AllVersions"));
    EXPECT_EQ(TextAt("Safe/Versions/Text"), "1.20.0 – 1.20.81\n1.21.0+");
}

TEST_F(InstallPagesTest, EveryInstallTapAddsAPopUpNamingTheAddon) {
    Choose("sky_islands");
    OpenPage(Page::AddonMoreInfo);
    // Click acts on the button itself, unlike Tap, which presses at a screen position, so the
    // second one does not depend on what the first pop-up covers.
    Get<engine::Button>("Safe/Install").Click();
    Get<engine::Button>("Safe/Install").Click();
    Frame(1.0 / 60);
    EXPECT_EQ(PopUps(), 2);
    EXPECT_EQ(TextAt("ContinueToInstallPopUp/Panel/Text"), "Do you want to install Sky Islands?");
}

TEST_F(InstallPagesTest, ConfirmAsksForAdsAndOpensThePreInstallPage) {
    Choose("forest_cabin");
    OpenPage(Page::AddonMoreInfo);
    Tap("Safe/Install");
    ASSERT_EQ(PopUps(), 1);
    // The reference turns false once its object is destroyed, which lets the test check the pop-up
    // after it has gone.
    engine::Ref<engine::SceneObject> popUp(At("ContinueToInstallPopUp"));
    // Counted just before the tap, so ads shown on the way here do not matter and the tap has to
    // add exactly one.
    const int shows = inter.shows;
    Tap("ContinueToInstallPopUp/Panel/Buttons/Install");
    EXPECT_FALSE(popUp);
    EXPECT_EQ(inter.shows, shows + 1);
    EXPECT_TRUE(BannerShown());
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonPreInstaller);
}

TEST_F(InstallPagesTest, ConfirmDuringAPageChangeDestroysThePopUpAndStays) {
    Choose("forest_cabin");
    OpenPage(Page::AddonMoreInfo);
    Tap("Safe/Install");
    engine::Ref<engine::SceneObject> popUp(At("ContinueToInstallPopUp"));
    engine::Ref<engine::SceneObject> page(Current());
    Opener().Open(Page::AddonMoreInfo);  // a fresh more-info page slides in; the lock holds
    // Goes through the saved reference because At searches the current page, which is now the new
    // one, while the pop-up belongs to the old one.
    popUp->Find("Panel/Buttons/Install")->GetComponent<engine::Button>()->Click();
    Frame(1.0 / 60);
    EXPECT_FALSE(popUp);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonMoreInfo);
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstallPagesTest, CancelFadesThePopUpOutAndKeepsThePage) {
    Choose("forest_cabin");
    OpenPage(Page::AddonMoreInfo);
    Tap("Safe/Install");
    engine::Ref<engine::SceneObject> popUp(At("ContinueToInstallPopUp"));
    Tap("ContinueToInstallPopUp/Panel/Buttons/Cancel");
    // Four steps of 0.125 s give the fade half a second before the pop-up has to be gone.
    Frames(4);
    EXPECT_FALSE(popUp);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonMoreInfo);
}

TEST_F(InstallPagesTest, PreInstallShowsTheNameInEveryLabelAndItsInstallOpensTheInstaller) {
    Choose("neon_city");
    OpenPage(Page::AddonPreInstaller);
    for (const char* label : {"Safe/Header/Title", "Safe/Card/Name", "Safe/Ready/Name"}) {
        EXPECT_EQ(TextAt(label), "Neon City") << label;
    }
    EXPECT_EQ(Get<engine::Image>("Safe/Card/Icon").GetSprite(), Entry("neon_city")->Icon);
    const int shows = inter.shows;
    Tap("Safe/Install");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInstaller);
    EXPECT_EQ(inter.shows, shows) << "no ad on this step";
}

// The test opens the pre-install page directly, without passing the more-info page, so Back has to
// lead to the previous step of the road and not to a page opened before.
TEST_F(InstallPagesTest, BackButtonsWalkTheRoadBackwards) {
    Choose("neon_city");
    OpenPage(Page::AddonPreInstaller);
    Tap("Safe/Header/Back");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonMoreInfo);
    Tap("Safe/Header/Back");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInfo);
}

// Nothing is chosen here, and the fixture's constructor has cleared the choice of earlier tests.
TEST_F(InstallPagesTest, WithoutAChosenEntryThePagesReportAndStayAsAuthored) {
    OpenPage(Page::AddonMoreInfo);
    EXPECT_EQ(TextAt("Safe/Top/Name"), "");
    OpenPage(Page::AddonPreInstaller);
    EXPECT_EQ(TextAt("Safe/Card/Name"), "");
    // One error from each of the two pages. An ASSERT, since the next line reads the first
    // element.
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tries the start of the string alone, so this tests that the error
    // begins with the type name.
    EXPECT_EQ(errors[0].rfind("NullReferenceError", 0), 0u) << errors[0];
}

}  // namespace
}  // namespace app::testing
