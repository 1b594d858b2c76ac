// The add-on list: rows and native ad places, the row tap and the confirmation pop-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "catalogue/addon_data_view.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue/native_ad_spawner_on_addons_list.h"
#include "catalogue_fixture.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"

namespace app::testing {
namespace {

// One object carries both the list loader and the ad spawner, and its children are the rows and ad
// views mixed.
constexpr const char* kListContent = "Safe/List/Viewport/Content";

class AddonListTest : public CatalogueTest {
  protected:
    // Opens the list page; `list` replaces the shipped catalogue before the rows are built.
    void OpenList(std::shared_ptr<AddonDataList> list = nullptr) {
        // The loader can be reached right after Open, but the rows are built during the frames
        // that follow. That gap is what lets a test put its own list in place, so SetAddonsData
        // must stay before Frames.
        Opener().Open(Page::Addons);
        if (list) Loader().SetAddonsData(std::move(list));
        Frames(6);
    }
    AddonListLoader& Loader() { return Get<AddonListLoader>(kListContent); }
    engine::SceneObject& Content() { return At(kListContent); }
    // Counts rows only, so the index matches the position in the catalogue: in "RARR" Row(1) is
    // the third child. Throws when there are too few rows, which ends the test instead of handing
    // out a bad reference.
    engine::SceneObject& Row(int index) {
        int seen = 0;
        for (const auto& child : Content().Children()) {
            // The count goes up only for a matching name, because the right side of && is not
            // evaluated otherwise. Swapping the two conditions would count ad views as well.
            if (child->Name() == "AddonRow" && seen++ == index) return *child;
        }
        throw std::runtime_error("no row " + std::to_string(index));
    }
    // "R" for a row, "A" for an ad view, in child order.
    std::string Shape() {
        // A child of an unknown kind adds a '?', so it breaks the comparison instead of going
        // unnoticed.
        std::string s;
        for (const auto& child : Content().Children()) {
            if (child->GetComponent<AddonDataView>()) {
                s += 'R';
            } else if (child->Name() == "NativeAd") {
                s += 'A';
            } else {
                s += '?';
            }
        }
        return s;
    }
    engine::SceneObject* PopUp() { return Maybe("PopUps/ChoosenAddonPopUp"); }
    // Counts only children that are still live, so a pop-up that was destroyed but is still listed
    // does not count.
    int PopUps() {
        int n = 0;
        for (const auto& c : At("PopUps").Children()) n += c->IsLive() ? 1 : 0;
        return n;
    }
};

struct ShapeCase {
    int entries;
    const char* shape;
    std::vector<std::int32_t> positions;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.entries << " entries";
}

class ListShape : public AddonListTest, public ::testing::WithParamInterface<ShapeCase> {};

// An ad view follows the first row and then each third one. Positions count rows, not children:
// with four entries the second ad belongs to position 4 although it is the sixth child. An ad may
// end the list, as with 4 or 10 entries, and an empty list has none.
TEST_P(ListShape, RowsWithAnAdViewAfterRowsOneFourSeven) {
    const ShapeCase& c = GetParam();
    OpenList(MakeCatalogue(c.entries));
    EXPECT_EQ(Shape(), c.shape);
    EXPECT_EQ(Get<NativeAdSpawnerOnAddonsList>(kListContent).AdPositionsInList(), c.positions);
}

INSTANTIATE_TEST_SUITE_P(Entries, ListShape,
                         ::testing::Values(ShapeCase{0, "", {}}, ShapeCase{1, "RA", {1}},
                                           ShapeCase{3, "RARR", {1}},
                                           ShapeCase{4, "RARRRA", {1, 4}},
                                           ShapeCase{10, "RARRRARRRARRRA", {1, 4, 7, 10}},
                                           ShapeCase{11, "RARRRARRRARRRAR", {1, 4, 7, 10}}),
                         [](const auto& info) { return std::to_string(info.param.entries); });

TEST_F(AddonListTest, ShippedCatalogueShowsEveryEntryInOrderWithItsIconAndName) {
    OpenList();
    auto shipped = ShippedCatalogue();
    ASSERT_GE(shipped->Addons.size(), 12u);
    // The first 14 children are ten rows and four ads. Comparing only this part lets the shipped
    // catalogue grow without a change here.
    EXPECT_EQ(Shape().substr(0, 14), "RARRRARRRARRRA");
    for (std::size_t i = 0; i < shipped->Addons.size(); ++i) {
        engine::SceneObject& row = Row(static_cast<int>(i));
        EXPECT_EQ(row.Find("Icon")->GetComponent<engine::Image>()->GetSprite(),
                  shipped->Addons[i].Icon);
        EXPECT_EQ(row.Find("Name")->GetComponent<engine::Text>()->GetText(),
                  localization.Get("AddonDataTable", shipped->Addons[i].Key + "Name"));
    }
    // The loop compares each name with the localisation's own answer, so this literal proves that
    // a real name comes out.
    EXPECT_EQ(Row(0).Find("Name")->GetComponent<engine::Text>()->GetText(), "Crystal Caves");
}

// The middle entry points outside the data folder and is dropped, which leaves two rows and the
// shape "RAR". Row 1 is then the entry at JSON index 2, while the log still names index 1.
TEST_F(AddonListTest, OneBadEntryIsSkippedAndTheRestIsShown) {
    std::filesystem::remove(root / "data/catalogue.json");
    Write("data/catalogue.json", R"({"type": "AddonDataList", "Addons": [
        {"Key": "crystal_caves", "Icon": "images/catalogue/icons/crystal_caves.png",
         "FileKey": "addons/crystal_caves.zip"},
        {"Key": "broken", "Icon": "images/catalogue/icons/crystal_caves.png",
         "FileKey": "../../etc/passwd"},
        {"Key": "sky_islands", "Icon": "images/catalogue/icons/sky_islands.png",
         "FileKey": "addons/sky_islands.zip"}]})");
    engine::ScopedLogSink log;
    OpenList();
    EXPECT_EQ(Shape(), "RAR");
    EXPECT_EQ(Row(0).Find("Name")->GetComponent<engine::Text>()->GetText(), "Crystal Caves");
    EXPECT_EQ(Row(1).Find("Name")->GetComponent<engine::Text>()->GetText(),
              localization.Get("AddonDataTable", "sky_islandsName"));
    // A skipped entry goes to the log only and must not appear among the errors that the fixture
    // collects.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    const auto lines = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("/Addons/1/FileKey (entry 'broken')"), std::string::npos) << lines[0];
}

TEST_F(AddonListTest, MissingNameShowsWhatTheLocalisationReturns) {
    auto list = MakeCatalogue(1);
    list->Addons[0].Key = "unnamed";
    OpenList(list);
    EXPECT_EQ(Row(0).Find("Name")->GetComponent<engine::Text>()->GetText(),
              localization.Get("AddonDataTable", "unnamedName"));
}

// One tap has three effects: the entry is stored, a pop-up with its localised name appears and the
// banner goes away. Later pages depend on the first, since they read the stored entry.
TEST_F(AddonListTest, RowTapStoresTheEntryAndOpensOneNamedPopUp) {
    OpenList();
    Tap(Row(1));
    ASSERT_NE(CurrentAddonContainer::CurrentAddon(), nullptr);
    EXPECT_EQ(CurrentAddonContainer::CurrentAddon()->Key, "sky_islands");
    ASSERT_NE(PopUp(), nullptr);
    EXPECT_EQ(PopUp()->Find("Panel/Text")->GetComponent<engine::Text>()->GetText(),
              "Open the page of Sky Islands?");
    EXPECT_FALSE(BannerShown()) << "the pop-up hides the banner";
}

// The pop-up takes its message when it is created, while its Open button uses the entry stored at
// the moment of the press. After taps on rows 0 and 2 the text therefore names Crystal Caves and
// the page shows Desert Temple.
TEST_F(AddonListTest, SecondTapWhilePopUpIsUpStoresEntryButCreatesNoSecondPopUp) {
    OpenList();
    Tap(Row(0));
    engine::SceneObject* first = PopUp();
    ASSERT_NE(first, nullptr);
    // The pop-up covers the list; the row's own tap stands for a second tap that gets
    // through (the handler is what is tested).
    Row(2).GetComponent<engine::Button>()->Click();
    Frame(1.0 / 60);
    EXPECT_EQ(CurrentAddonContainer::CurrentAddon()->Key, "desert_temple");
    EXPECT_EQ(PopUps(), 1);
    EXPECT_EQ(PopUp(), first);
    EXPECT_EQ(first->Find("Panel/Text")->GetComponent<engine::Text>()->GetText(),
              "Open the page of Crystal Caves?")
        << "the existing pop-up keeps its message";

    // Remembered just before the press, so interstitials shown earlier do not affect the check.
    const int shows = inter.shows;
    Tap("PopUps/ChoosenAddonPopUp/Panel/Buttons/Open");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInfo);
    EXPECT_EQ(TextAt("Safe/Top/Name"), "Desert Temple") << "the entry stored last";
    EXPECT_EQ(inter.shows, shows + 1) << "confirm asks for an interstitial";
    EXPECT_TRUE(BannerShown());
}

TEST_F(AddonListTest, AfterClosingThePopUpTheNextTapOpensANewOne) {
    OpenList();
    Tap(Row(0));
    engine::SceneObject* first = PopUp();
    ASSERT_NE(first, nullptr);
    // The Ref turns false once its object is destroyed. The plain pointer above cannot show that
    // and must not be used after the pop-up is gone.
    engine::Ref<engine::SceneObject> firstRef(*first);
    Tap("PopUps/ChoosenAddonPopUp/Panel/Buttons/Cancel");
    Frames(4);  // the 0.3 s fade-out, then the pop-up is destroyed
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(PopUps(), 0);
    Tap(Row(3));
    ASSERT_NE(PopUp(), nullptr);
    EXPECT_EQ(PopUp()->Find("Panel/Text")->GetComponent<engine::Text>()->GetText(),
              "Open the page of Winter Village?");
}

TEST_F(AddonListTest, ConfirmDuringAPageChangeDestroysThePopUpAndStaysOnTheList) {
    OpenList();
    Tap(Row(0));
    engine::Ref<engine::SceneObject> popUp(*PopUp());
    // No frame runs between this call and the click, so the page change is still under way when
    // the pop-up asks for another page. The request is dropped and Settings stays the current
    // page, but the pop-up has to go all the same.
    Opener().Open(Page::Settings);  // a change that holds the navigator's lock
    popUp->Find("Panel/Buttons/Open")->GetComponent<engine::Button>()->Click();
    Frame(1.0 / 60);
    EXPECT_FALSE(popUp) << "destroyed even though the navigator dropped the request";
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
    EXPECT_TRUE(errors.empty());
}

// The first page is built from four entries, which give only "RARRRA". Ten rows after the return
// can come only from the shipped catalogue, so the replacement list does not carry over. The ad
// positions also start at 1 again.
TEST_F(AddonListTest, ReturningToTheListBuildsItAgain) {
    OpenList(MakeCatalogue(4));
    Tap(Row(0));
    Tap("PopUps/ChoosenAddonPopUp/Panel/Buttons/Open");
    Frames(6);
    Opener().Return(Page::Addons);
    Frames(6);
    EXPECT_EQ(Shape().substr(0, 14), "RARRRARRRARRRA") << "a new page from the shipped list";
    EXPECT_EQ(Get<NativeAdSpawnerOnAddonsList>(kListContent).AdPositionsInList().front(), 1);
}

TEST_F(AddonListTest, RowsOfInstalledEntriesCarryTheBadgeOfTheirVersionState) {
    // The catalogue's own bytes, other bytes, and a part that is no install.
    fileSystem.AddFile("/data/addons/sky_islands.zip", ShippedBytes("addons/sky_islands.zip"));
    fileSystem.AddFile("/data/addons/packs/castle_pack.zip", "an older file");
    fileSystem.AddFile("/data/addons/crystal_caves.zip.temp", "half a copy");
    OpenList();
    // The files are hashed off the main thread; the rows change when the answers are in.
    ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    // One more frame lets the rows take up answers that arrived in the last one.
    Frames(1);
    // Names are collected over all rows and compared as whole sets, so a badge on a row that
    // should have none also fails the test. It shows too that a row with the update badge does not
    // carry the installed one.
    std::set<std::string> installed;
    std::set<std::string> update;
    for (const auto& child : Content().Children()) {
        if (child->Name() != "AddonRow") continue;
        auto* badge = child->Find("Installed");
        auto* updateBadge = child->Find("Update");
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(updateBadge, nullptr);
        const std::string name = child->Find("Name")->GetComponent<engine::Text>()->GetText();
        if (badge->ActiveInHierarchy()) installed.insert(name);
        if (updateBadge->ActiveInHierarchy()) update.insert(name);
    }
    EXPECT_EQ(installed, (std::set<std::string>{"Sky Islands"}))
        << "a temporary file is no install";
    EXPECT_EQ(update, (std::set<std::string>{"Castle Builder Pack"}));
    EXPECT_EQ(TextAt(kListContent + std::string("/AddonRow#2/Installed/Label")), "Installed");
}

// The scroll position is kept outside the page, since it survives the page's destruction. It is
// reset at both ends so that neither an earlier test nor this one shifts another list.
TEST_F(AddonListTest, TheListComesBackWhereTheUserLeftIt) {
    AddonListLoader::ResetScrollPositionForTests();
    OpenList();
    auto& scroll = Get<engine::ScrollRect>("Safe/List");
    engine::Ref<engine::SceneObject> firstPage(Current());
    Ui().GetInput().Scroll(Get<engine::RectTransform>("Safe/List").ScreenCenter(), {0, -3});
    Frames(2);
    // Copied by value, because `scroll` refers to the first page, which no longer exists when the
    // positions are compared.
    const glm::vec2 left = scroll.ContentPosition();
    ASSERT_GT(left.y, 100.0f) << "the wheel scrolled the list";
    // Calls the button directly, so it does not matter where the row stands after the scrolling.
    Row(6).GetComponent<engine::Button>()->Click();
    Frames(2);
    Tap("PopUps/ChoosenAddonPopUp/Panel/Buttons/Open");
    Frames(6);
    ASSERT_EQ(Opener().CurrentPage(), Page::AddonInfo);
    Opener().Return(Page::Addons);
    Frames(6);
    auto& again = Get<engine::ScrollRect>("Safe/List");
    EXPECT_FALSE(firstPage) << "a new page";
    EXPECT_NEAR(again.ContentPosition().y, left.y, 0.5f);
    // A later layout pass or remaining scroll movement could still shift the list, so the position
    // is checked again after many more frames.
    Frames(60);
    EXPECT_NEAR(again.ContentPosition().y, left.y, 0.5f) << "and it stays there";
    AddonListLoader::ResetScrollPositionForTests();
}

}  // namespace
}  // namespace app::testing
