// Searching the add-on list: matching by localised name and description (case and accents
// aside), the Installed and Updates chips, the no-match note, the ad places among the rows shown
// and the search kept across an add-on's page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/addon_data_view.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue/addon_search.h"
#include "catalogue/addon_search_index.h"
#include "catalogue_fixture.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_field.h"
#include "platform/desktop/desktop_text_folding.h"
#include "platform/sha256.h"
#include "support/sha256_of.h"

namespace app::testing {
namespace {

// Rows and ad places are direct children of this object, and the list loader sits on it.
constexpr const char* kSearchContent = "Safe/List/Viewport/Content";

// ---- matching ----

struct Named {
    // Identifies the entry in the expected results. It is not handed to the index, so a query
    // can't match through it.
    const char* key;
    const char* name;
    const char* description;
    bool installed;
};

// Expected keys follow this order, and the two installed entries, cafe and house, give the
// installed count of 2. The forge description begins with the single ligature character for "fi",
// so finding it by "fiery" needs folding to split the ligature into two letters.
const std::vector<Named> kEntries = {
    {"caves", "Crystal Caves", "Glowing caverns deep below.", false},
    {"cafe", "Café Corner", "A small café with a terrace.", true},
    {"sky", "Sky Islands", "Floating islands in the sky.", false},
    {"house", "Дом у озера", "Уютный ДОМ на берегу.", true},
    {"stars", "Звёздное небо", "Ночное небо, полное звёзд.", false},
    {"forge", "Lava Forge", "ﬁery forges and molten rock.", false},
};

// One query with the keys it must find, in the order of kEntries; an empty list means no match.
struct MatchCase {
    const char* query;
    bool installedOnly;
    std::vector<std::string> keys;
};

// Shows a failed case as the quoted query, followed by "installed" when that filter is on.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << "'" << c.query << "'" << (c.installedOnly ? " installed" : "");
}

class AddonSearchMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AddonSearchMatchTest, FindsTheEntriesByNameOrDescription) {
    const platform::DesktopTextFolding folding;
    std::vector<AddonSearchIndex::Entry> entries;
    for (const Named& e : kEntries) entries.push_back({e.name, e.description, e.installed});
    const AddonSearchIndex index(folding, entries);
    EXPECT_EQ(index.InstalledCount(), 2);
    // The answer has one flag per entry, at the entry's own index, which is how the loop below
    // gets back to the keys.
    const std::vector<bool> shown =
        index.Match(folding, GetParam().query, GetParam().installedOnly);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]) keys.push_back(kEntries[i].key);
    }
    EXPECT_EQ(keys, GetParam().keys);
}

// A query of spaces finds the same as an empty one. Words are looked for separately across name
// and description: "crystal below" finds caves with one word in each, while "crystal sky" finds
// nothing because no entry holds both. "caves" with the installed filter is empty since that entry
// is not installed.
INSTANTIATE_TEST_SUITE_P(
    Queries, AddonSearchMatchTest,
    ::testing::Values(MatchCase{"", false, {"caves", "cafe", "sky", "house", "stars", "forge"}},
                      MatchCase{"   ", false, {"caves", "cafe", "sky", "house", "stars", "forge"}},
                      MatchCase{"", true, {"cafe", "house"}}, MatchCase{"CAVES", false, {"caves"}},
                      MatchCase{"cafe", false, {"cafe"}}, MatchCase{"CAFÉ", false, {"cafe"}},
                      MatchCase{"cafe\xCC\x81", false, {"cafe"}},  // e + combining acute
                      MatchCase{"island", false, {"sky"}}, MatchCase{"sky", false, {"sky"}},
                      MatchCase{"ДОМ", false, {"house"}}, MatchCase{"дом", true, {"house"}},
                      MatchCase{"берегу", false, {"house"}},
                      MatchCase{"звездное", false, {"stars"}}, MatchCase{"ЗВЁЗД", false, {"stars"}},
                      MatchCase{"fiery", false, {"forge"}},
                      MatchCase{"crystal below", false, {"caves"}},
                      MatchCase{"crystal sky", false, {}}, MatchCase{"caves", true, {}},
                      MatchCase{"nothing like it", false, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- on the list page ----

class AddonSearchTest : public CatalogueTest {
  protected:
    // The list's scroll position is static and outlives the page, so it is reset before each test
    // and again afterwards, for whatever test runs next in the process.
    AddonSearchTest() { AddonListLoader::ResetScrollPositionForTests(); }
    ~AddonSearchTest() override { AddonListLoader::ResetScrollPositionForTests(); }

    // The page is opened first because the loader is looked up among its objects. The frames then
    // let the rows be built. Tests that need installed entries call Install before this.
    void OpenList(int entries) {
        Opener().Open(Page::Addons);
        Loader().SetAddonsData(MakeCatalogue(entries));
        Frames(6);
    }
    AddonListLoader& Loader() { return Get<AddonListLoader>(kSearchContent); }
    engine::TextField& Field() { return Get<engine::TextField>("Safe/Search"); }
    // Sets the field's value directly, without typing, then runs two frames so that the list shows
    // the result.
    void Search(const std::string& text) {
        Field().SetValue(text);
        Frames(2);
    }
    // Entry numbers start at 1 and appear in the file name: Install(12) adds
    // /data/addons/entry12.zip.
    void Install(int entry) {
        fileSystem.AddFile("/data/addons/entry" + std::to_string(entry) + ".zip", "x");
    }
    // The shown children in order: "R<n>" for entry n's row, "A" for an ad place.
    std::vector<std::string> ShownList() {
        std::vector<std::string> out;
        for (const auto& child : At(kSearchContent).Children()) {
            // Rows that are filtered out and ad places not in use stay in the list as inactive
            // children, so they are skipped.
            if (!child->ActiveSelf()) continue;
            if (child->GetComponent<AddonDataView>()) {
                const auto& name =
                    child->Find("Name")->GetComponent<engine::Text>()->GetText();  // "Entry n"
                // Keeps what follows the first space: "Entry 12" gives "R12". A name without a
                // space is kept whole, since npos + 1 wraps to 0.
                out.push_back("R" + name.substr(name.find(' ') + 1));
            } else {
                out.push_back("A");
            }
        }
        return out;
    }
};

// One combination of search text and Installed chip, with the rows and ad places it must leave in
// order.
struct PlacesCase {
    const char* name;
    const char* query;
    bool installedOnly;
    std::vector<std::string> shown;
};

void PrintTo(const PlacesCase& c, std::ostream* os) {
    *os << c.name;
}

class AddonSearchPlacesTest : public AddonSearchTest,
                              public ::testing::WithParamInterface<PlacesCase> {};

TEST_P(AddonSearchPlacesTest, AdPlacesFollowEveryThirdShownRowAndNeverTouch) {
    const PlacesCase& c = GetParam();
    // Four installed entries make the Installed case end right after its fourth row, where an ad
    // place is due, so an ad place at the very end is covered.
    for (int entry : {2, 3, 12, 13}) Install(entry);
    OpenList(14);
    Search(c.query);
    if (c.installedOnly) {
        Tap("Safe/Filters/Installed");
        Frames(2);
    }
    const auto shown = ShownList();
    EXPECT_EQ(shown, c.shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), "A") << "no ad place at the top";
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_FALSE(shown[i] == "A" && shown[i - 1] == "A") << "two ad places side by side";
    }
}

// An ad place follows the first shown row and then every third one after it, counted over the rows
// that remain. Text "1" leaves rows 1, 10, 11, 12, 13 and 14, so the ad places come after R1 and
// after the fourth, R12. Counting over the whole catalogue would put them elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Filters, AddonSearchPlacesTest,
    ::testing::Values(
        PlacesCase{"Everything",
                   "",
                   false,
                   {"R1", "A", "R2", "R3", "R4", "A", "R5", "R6", "R7", "A", "R8", "R9", "R10", "A",
                    "R11", "R12", "R13", "A", "R14"}},
        PlacesCase{"OneDigit", "1", false, {"R1", "A", "R10", "R11", "R12", "A", "R13", "R14"}},
        PlacesCase{"OneRow", "entry 7", false, {"R7", "A"}},
        PlacesCase{"Installed", "", true, {"R2", "A", "R3", "R12", "R13", "A"}},
        PlacesCase{"InstalledAndText", "1", true, {"R12", "A", "R13"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddonSearchTest, NoMatchShowsTheNoteAndShowAllBringsBackTheWholeList) {
    Install(5);
    OpenList(6);
    EXPECT_EQ(TextAt("Safe/Filters/Installed/Label"), "Installed (1)");
    EXPECT_FALSE(Shown("Safe/List/NoMatches"));
    Search("no such thing");
    EXPECT_TRUE(Shown("Safe/List/NoMatches"));
    EXPECT_TRUE(ShownList().empty()) << "neither rows nor ad places";
    // Turned on while the text still matches nothing, so that ShowAll has both a search and a
    // filter to undo.
    Tap("Safe/Filters/Installed");
    Frames(2);
    Tap("Safe/List/NoMatches/ShowAll");
    Frames(2);
    EXPECT_FALSE(Shown("Safe/List/NoMatches"));
    EXPECT_EQ(Field().Value(), "");
    EXPECT_FALSE(Get<AddonSearch>("Safe/Filters").InstalledOnly()) << "one tap undoes both";
    // Six rows, with ad places after the first and the fourth.
    EXPECT_EQ(ShownList().size(), 6u + 2u);
}

TEST_F(AddonSearchTest, TheSearchTheFilterAndTheScrollSurviveAnAddonsPage) {
    // The shipped list, as the page builds it anew on each visit; all but its first installed.
    const auto shipped = ShippedCatalogue();
    // Starts at 1 so that the first add-on stays uninstalled and the Installed filter has a row to
    // drop.
    for (std::size_t i = 1; i < shipped->Addons.size(); ++i) {
        fileSystem.AddFile("/data/" + shipped->Addons[i].FileKey, "x");
    }
    OpenPage(Page::Addons);
    Frames(6);
    Tap("Safe/Filters/Installed");
    Search("E");
    EXPECT_FALSE(ShownList().empty());
    auto& scroll = Get<engine::ScrollRect>("Safe/List");
    const engine::RectF view = scroll.Viewport()->ScreenRect();
    const glm::vec2 middle{view.x + view.w / 2, view.y + view.h * 0.7f};
    // Starts at 70% of the viewport's height and moves 300 towards the top, which scrolls the list
    // down.
    Drag(middle, middle - glm::vec2(0.0f, 300.0f), 6);
    Frames(40);  // until the drag's glide has stopped
    const glm::vec2 scrolled = scroll.ContentPosition();
    // Well away from the top, so a page that came back unscrolled could not pass the last check by
    // chance.
    ASSERT_GT(scrolled.y, 100.0f);
    const auto before = ShownList();
    // Through a row's pop-up to the add-on's page, then back.
    engine::SceneObject* row = nullptr;
    for (const auto& child : At(kSearchContent).Children()) {
        if (child->ActiveSelf() && child->GetComponent<AddonDataView>()) {
            const engine::RectF r = child->GetComponent<engine::RectTransform>()->ScreenRect();
            // Skips rows that begin above the viewport's top edge, so the tap lands on a row that
            // is in view.
            if (r.y >= scroll.Viewport()->ScreenRect().y) {
                row = child.get();
                break;
            }
        }
    }
    ASSERT_NE(row, nullptr);
    Tap(*row);
    Frames(6);
    Tap("PopUps/ChoosenAddonPopUp/Panel/Buttons/Open");
    Frames(12);
    // Makes sure the list page was really left; otherwise the checks below would be met without
    // anything having been kept.
    ASSERT_EQ(Opener().CurrentPage(), Page::AddonInfo);
    OpenPage(Page::Addons);
    Frames(6);
    ASSERT_EQ(Opener().CurrentPage(), Page::Addons);
    EXPECT_EQ(Field().Value(), "E");
    EXPECT_TRUE(Get<AddonSearch>("Safe/Filters").InstalledOnly());
    EXPECT_EQ(ShownList(), before);
    // The scroll view is looked up again because the page is built anew, so the earlier reference
    // belongs to the previous visit.
    EXPECT_NEAR(Get<engine::ScrollRect>("Safe/List").ContentPosition().y, scrolled.y, 0.5f);
}

// The text "1" still matches 12 of the 30 names (1, 10 to 19 and 21), so the list is shortened,
// not emptied.
TEST_F(AddonSearchTest, TypingScrollsBackToTheTop) {
    OpenList(30);
    auto& scroll = Get<engine::ScrollRect>("Safe/List");
    scroll.SetContentPosition({0.0f, 800.0f});
    Frames(3);
    Search("1");
    EXPECT_NEAR(scroll.ContentPosition().y, 0.0f, 0.5f);
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

using testing_support::Sha256Of;

TEST_F(AddonSearchTest, TheUpdatesChipShowsOnlyWhileAnUpdateIsThereAndKeepsToThoseRows) {
    auto catalogue = MakeCatalogue(8);
    // Entries 2 and 5 have an older file than the catalogue names; entry 3 has its own.
    for (int entry : {2, 3, 5}) {
        AddonData& a = catalogue->Addons[static_cast<std::size_t>(entry - 1)];
        // "new" and "old" are both 3 bytes long, so the size can't tell them apart and the hash
        // has to.
        a.Sha256 = Sha256Of("new");
        a.Size = 3;
        fileSystem.AddFile("/data/" + a.FileKey, entry == 3 ? "new" : "old");
    }
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(catalogue);
    Frames(6);
    // The installed files are checked while frames run, so the chip's count is not final until
    // this has finished.
    ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    Frames(2);
    ASSERT_TRUE(Shown("Safe/Filters/Updates"));
    EXPECT_EQ(TextAt("Safe/Filters/Updates/Label"), "Updates (2)");
    // A file that is out of date still counts as installed, hence 3 here against 2 updates.
    EXPECT_EQ(TextAt("Safe/Filters/Installed/Label"), "Installed (3)");

    Tap("Safe/Filters/Updates");
    Frames(2);
    EXPECT_EQ(ShownList(), (std::vector<std::string>{"R2", "A", "R5"}));
    // The chips are never on together.
    Tap("Safe/Filters/Installed");
    Frames(2);
    // Row 3 is back although it has no update, so tapping Installed turned the Updates filter off.
    EXPECT_EQ(ShownList(), (std::vector<std::string>{"R2", "A", "R3", "R5"}));
    Tap("Safe/Filters/Updates");
    Frames(2);
    EXPECT_EQ(ShownList(), (std::vector<std::string>{"R2", "A", "R5"}));

    // Both updated while the list shows: the chip goes, and so does its filter.
    for (int entry : {2, 5}) {
        const AddonData& a = catalogue->Addons[static_cast<std::size_t>(entry - 1)];
        fileSystem.AddFile("/data/" + a.FileKey, "new");
        // Tells the index that the entry's file is now the one the catalogue names. Two frames are
        // then enough, with no further wait for a check.
        installedIndex->Remember(a);
    }
    Frames(2);
    EXPECT_FALSE(Shown("Safe/Filters/Updates"));
    // Eight rows with ad places after the first, fourth and seventh. Seeing all eight also shows
    // that Installed was not left on, as it would keep just rows 2, 3 and 5.
    EXPECT_EQ(ShownList().size(), 8u + 3u) << "every row and its ad places";
}

TEST_F(AddonSearchTest, WithoutAnUpdateTheUpdatesChipStaysHidden) {
    // Entry 2 is the second shipped entry under another name: its own bytes are up to date.
    fileSystem.AddFile("/data/addons/entry2.zip", ShippedBytes("addons/sky_islands.zip"));
    OpenList(4);
    // The check must have finished first; before that a hidden chip would say nothing about
    // whether there is an update.
    ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    Frames(2);
    EXPECT_EQ(TextAt("Safe/Filters/Installed/Label"), "Installed (1)");
    EXPECT_FALSE(Shown("Safe/Filters/Updates"));
    EXPECT_TRUE(Shown("Safe/Filters/Installed"));
}

}  // namespace
}  // namespace app::testing
