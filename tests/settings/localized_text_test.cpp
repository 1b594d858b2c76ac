/*
 * Checks that a label shows its string in the selected language, and that the string check reports
 * gaps in the tables and keys that no table has. The fixture writes a label template and fills a
 * fake library in two languages; the tests then switch language or delay the library and read the
 * label's text back.
 */
#include <gtest/gtest.h>

#include "../app/shell_fixture.h"
#include "engine/ui/ui.h"
#include "settings/localized_text.h"
#include "settings/string_check.h"

namespace app::testing {
namespace {

class LocalizedTextTest : public ShellTest {
  protected:
    void SetUp() override {
        Write("templates/label.json", R"({"name": "Label", "rect": {}, "components": [
            {"type": "Text"}, {"type": "LocalizedText", "table": "UI", "key": "Hello"}]})");
        localization.SetString("en", "UI", "Hello", "Hello");
        localization.SetString("ru", "UI", "Hello", "Привет");
    }
    std::string TextOf(engine::SceneObject& o) { return o.GetComponent<engine::Text>()->GetText(); }
};

TEST_F(LocalizedTextTest, ShowsTheEntryAndFollowsTheSelectedLanguage) {
    auto& label = Create("label.json");
    EXPECT_EQ(TextOf(label), "Hello");
    localization.SetSelectedLocale({"ru", "Русский"});
    EXPECT_EQ(TextOf(label), "Привет");
    Scene().Destroy(label);
    Frame();
    // A destroyed label must have stopped listening, or this change would reach a component that
    // is gone.
    EXPECT_NO_THROW(localization.SetSelectedLocale({"en", "English"}));
}

TEST_F(LocalizedTextTest, WaitsForTheLibrarysInitialisation) {
    fakes::FakeLocalization late;
    late.SetManualInitialization(true);
    late.SetString("en", "UI", "Hello", "Hello");
    // Initialisation starts here but stays pending until the test completes it, so the label is
    // created while no strings are ready.
    late.Initialize().Forget();
    // The fixture's library is swapped out before the label is created, so the label finds the
    // late one.
    Container().Unbind<platform::Localization>();
    Container().Bind<platform::Localization>(late);
    auto& label = Create("label.json");
    Frame();
    EXPECT_EQ(TextOf(label), "");
    late.CompleteInitialization();
    Frame();
    EXPECT_EQ(TextOf(label), "Hello");
    Scene().Destroy(label);  // before the local library goes
    Frame();
}

TEST_F(ShellTest, TheStringCheckFindsMissingEntriesAndUnknownKeys) {
    Write("strings/en.json", R"({"UI": {"Hello": "Hello", "Bye": "Bye"}})");
    Write("strings/ru.json", R"({"UI": {"Hello": "Привет"}})");
    Write("templates/a.json", R"({"name": "A", "children": [{"name": "L", "components": [
        {"type": "Text"}, {"type": "LocalizedText", "key": "Hallo"}]}]})");
    const auto problems = CheckLocalizedStrings(*assets);
    // English has "Bye" and Russian does not, which is one problem; the misspelt key is the other.
    // The template names no table, yet the message says UI, so that is the default.
    ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0], "strings/ru.json: /UI/Bye: missing entry");
    EXPECT_EQ(problems[1],
              "templates/a.json: /children/0/components/1/key: no string 'Hallo' in table UI");
}

}  // namespace
}  // namespace app::testing
