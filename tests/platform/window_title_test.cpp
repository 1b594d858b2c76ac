/*
 * Checks that the window title waits for the string tables and then follows the language. A lambda
 * collects the titles in order, so the final comparison also catches a repeated or early one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/window_title.h"
#include "support/fakes/fake_localization.h"

// The window is titled with the app's name in the chosen language, from the string tables.
namespace platform {
namespace {

TEST(WindowTitleTest, FollowsTheTablesAndTheChosenLanguage) {
    fakes::FakeLocalization loc;
    loc.SetManualInitialization(true);
    loc.SetLocales({{"en", "English"}, {"ru", "Русский"}});
    loc.SetString("en", "UI", "AppTitle", "Add-on Installer");
    loc.SetString("ru", "UI", "AppTitle", "Установщик дополнений");
    std::vector<std::string> titles;
    WindowTitle title(loc, [&](const std::string& t) { titles.push_back(t); });
    loc.Initialize().Forget();
    title.Refresh();
    EXPECT_TRUE(titles.empty()) << "no name before the tables are read";
    loc.CompleteInitialization();
    title.Refresh();
    // No Refresh follows this, so the Russian title has to come from the language change itself.
    loc.SetSelectedLocale({"ru", "Русский"});
    EXPECT_EQ(titles, (std::vector<std::string>{"Add-on Installer", "Установщик дополнений"}));
}

}  // namespace
}  // namespace platform
