/*
 * Checks how the localisation picks a start locale, looks up and formats texts, remembers a change
 * and copes with damaged string tables. Each object is built from a folder of JSON files named by
 * locale code, a fake settings store and a function that returns the system's locales; it has to
 * be initialised before it lists or finds anything. The store's "SelectedLocale" entry carries the
 * choice from one object to the next. Tests that need damaged or special files write them to a
 * temporary folder, so the shared strings are only read. A separate checker reads a whole folder
 * and returns its problems, while the localisation itself meets a bad file when that locale is
 * tried.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/errors.h"
#include "engine/log.h"
#include "platform/desktop/desktop_localization.h"
#include "platform_test_util.h"
#include "support/fakes/fake_settings_store.h"

namespace {

using platform::DesktopLocalization;
using platform::Locale;
using platform_test::TempDir;
using platform_test::WriteFile;

// Holds the English and Russian tables whose exact texts are expected below, so a change to those
// files can break these tests.
const std::string kStrings = platform_test::DataDir() + "/strings";

// Keeps the order of the list, so comparing the result checks the sorting of the locales as well
// as their presence.
std::vector<std::string> Codes(const std::vector<Locale>& locales) {
    std::vector<std::string> codes;
    for (const auto& l : locales) codes.push_back(l.code);
    return codes;
}

// ASSERT_TRUE leaves only this helper, not the test that called it; if the task is unfinished, the
// failure is recorded and the calling test carries on.
void Init(DesktopLocalization& localization) {
    auto task = localization.Initialize();
    ASSERT_TRUE(task.IsDone()) << "loading from disk finishes at once";
    task.Result();
}

TEST(LocalizationTest, ListsLocalesAfterInitialisationInALiveList) {
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(kStrings, settings, [] { return std::vector<std::string>{}; });
    // The reference is taken while the list is empty and read again after Init, so initialising
    // must fill this same list and not hand out another one.
    const auto& live = localization.AvailableLocales();
    EXPECT_FALSE(localization.IsInitialized());
    EXPECT_TRUE(live.empty());
    // A lookup made too early answers with the same text as a missing key; it does not throw.
    EXPECT_EQ(localization.Get("AddonDataTable", "stoneName"),
              "No translation found for 'stoneName' in AddonDataTable");
    Init(localization);
    EXPECT_TRUE(localization.IsInitialized());
    EXPECT_EQ(Codes(live), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(live[0].name, "English");
    EXPECT_EQ(live[1].name, "Русский");
    Init(localization);  // a second initialisation changes nothing
    EXPECT_EQ(live.size(), 2u);
}

TEST(LocalizationTest, StartLocaleIsRememberedElseSystemElseEnglish) {
    struct Case {
        const char* name;
        std::string remembered;
        std::vector<std::string> system;
        std::string expected;
    };
    // In "system in order", "fr-FR" has no table, "en-GB" matches "en" by its language, and "ru"
    // is never reached. In "remembered but unavailable", "de" has no file, so the choice passes to
    // the system's "ru-RU", which gives "ru".
    const Case cases[] = {
        {"remembered wins", "ru", {"en-US"}, "ru"},
        {"remembered but unavailable", "de", {"ru-RU"}, "ru"},
        {"system by language", "", {"ru-RU", "en"}, "ru"},
        {"system in order", "", {"fr-FR", "en-GB", "ru"}, "en"},
        {"system with underscores", "", {"ru_UA"}, "ru"},
        {"nothing matches", "", {"fr", "de"}, "en"},
        {"no system locales", "", {}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeSettingsStore settings;
        // Preset puts the value in place without recording a write, which keeps the check for an
        // empty list of writes meaningful.
        if (!c.remembered.empty()) settings.Preset("SelectedLocale", c.remembered);
        DesktopLocalization localization(kStrings, settings, [&] { return c.system; });
        Init(localization);
        EXPECT_EQ(localization.SelectedLocale().code, c.expected);
        EXPECT_TRUE(settings.Writes().empty()) << "picking the start locale stores nothing";
    }
}

TEST(LocalizationTest, FindLocaleMatchesTagsOfTheSameLanguage) {
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(kStrings, settings, [] { return std::vector<std::string>{}; });
    EXPECT_FALSE(localization.FindLocale("ru")) << "nothing is available before initialisation";
    Init(localization);
    struct Case {
        const char* code;
        const char* expected;  // nullptr: none
    };
    // Only the language part counts, in either case and with a hyphen or an underscore: "EN_us" is
    // read as "en" and its region is ignored. A malformed tag finds nothing; "r!u" is not repaired
    // into "ru".
    const Case cases[] = {
        {"ru", "ru"},    {"ru-RU", "ru"}, {"ru_RU", "ru"},    {"RU", "ru"},  {"en-GB", "en"},
        {"EN_us", "en"}, {"xx", nullptr}, {"de-DE", nullptr}, {"", nullptr}, {"r!u", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto found = localization.FindLocale(c.code);
        if (!c.expected) {
            // The message is evaluated only when the check fails, that is when a locale was found,
            // so reading its code there is valid.
            EXPECT_FALSE(found) << found->code;
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->code, c.expected);
        // Wrapping "ru" in a std::string makes this a comparison of texts; two plain pointers
        // would be compared by address. The name has to come from the available locale, since the
        // caller gave only a tag.
        EXPECT_EQ(found->name, c.expected == std::string("ru") ? "Русский" : "English");
    }
    EXPECT_TRUE(settings.Writes().empty()) << "finding selects nothing";
    EXPECT_EQ(localization.SelectedLocale().code, "en");
}

TEST(LocalizationTest, GetFormatsNamedArgumentsInTheSelectedLocale) {
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(kStrings, settings, [] { return std::vector<std::string>{}; });
    Init(localization);
    struct Case {
        const char* locale;
        const char* table;
        const char* key;
        platform::LocalizationArguments args;
        const char* expected;
    };
    // Arguments are texts, yet "count" still selects a plural form. Russian has several: 2 takes
    // "файла", 5 takes "файлов", and 21 takes the singular "файл" because it ends in 1 but is not
    // 11. The name "2024" appears without digit grouping. A key missing in Russian gives the "No
    // translation found" text even though English has it; there is no fall back to the other
    // language.
    const Case cases[] = {
        {"en", "AddonDataTable", "stoneName", {}, "Stone Tools"},
        {"en", "AddonDataTable", "stoneDescription", {}, "Tools made of stone.\nSecond line."},
        {"en",
         "ChoosenAddonPopUp",
         "ChoosenAddon",
         {{"addonName", "Stone Tools"}},
         "Do you want to open Stone Tools?"},
        {"en",
         "ChoosenAddonPopUp",
         "ChoosenAddon",
         {{"addonName", "2024"}},
         "Do you want to open 2024?"},
        {"en", "Counts", "Files", {{"count", "1"}}, "1 file"},
        {"en", "Counts", "Files", {{"count", "3"}}, "3 files"},
        {"en", "Counts", "Apostrophe", {}, "Don't stop"},
        {"ru",
         "ChoosenAddonPopUp",
         "ChoosenAddon",
         {{"addonName", "Каменные инструменты"}},
         "Открыть «Каменные инструменты»?"},
        {"ru", "Counts", "Files", {{"count", "2"}}, "2 файла"},
        {"ru", "Counts", "Files", {{"count", "5"}}, "5 файлов"},
        {"ru", "Counts", "Files", {{"count", "21"}}, "21 файл"},
        {"ru",
         "AddonDataTable",
         "stoneDescription",
         {},
         "No translation found for 'stoneDescription' in AddonDataTable"},
        {"en",
         "NoSuchTable",
         "stoneName",
         {},
         "No translation found for 'stoneName' in NoSuchTable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        // Only the code is filled in, so a locale is chosen by its code and the empty name does
        // not matter.
        localization.SetSelectedLocale(Locale{c.locale, ""});
        EXPECT_EQ(localization.Get(c.table, c.key, c.args), c.expected);
    }
}

TEST(LocalizationTest, ChangingTheLocaleIsRememberedAndAnnounced) {
    TempDir dir;
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(kStrings, settings, [] { return std::vector<std::string>{}; });
    Init(localization);
    // One entry is expected at the end. The change to "ru" is announced, choosing "ru" again is
    // not, "de" is refused with an exception, and the return to "en" comes after the listener was
    // removed.
    std::vector<std::string> announced;
    auto id = localization.AddLocaleChangedListener(
        [&](const Locale& l) { announced.push_back(l.code); });
    // Index 1 is "ru", as the list is sorted by code and "en" comes first.
    localization.SetSelectedLocale(localization.AvailableLocales()[1]);
    EXPECT_EQ(localization.Get("AddonDataTable", "stoneName"), "Каменные инструменты");
    EXPECT_EQ(settings.GetString("SelectedLocale", ""), "ru");
    localization.SetSelectedLocale(Locale{"ru", ""});  // no change, no event
    EXPECT_THROW(localization.SetSelectedLocale(Locale{"de", ""}), engine::ArgumentError);
    EXPECT_EQ(localization.SelectedLocale().code, "ru");
    localization.RemoveLocaleChangedListener(id);
    localization.SetSelectedLocale(Locale{"en", ""});
    EXPECT_EQ(announced, std::vector<std::string>{"ru"});

    // The next start picks the remembered one.
    DesktopLocalization next(kStrings, settings, [] { return std::vector<std::string>{"ru"}; });
    Init(next);
    // The system offers "ru" here, which would win over the English default, so "en" can only come
    // from the store. The last change was therefore saved although nobody was listening.
    EXPECT_EQ(next.SelectedLocale().code, "en");
}

TEST(LocalizationTest, BadLocaleFilesAreSkippedAndNamed) {
    TempDir dir;
    // English must be intact: with nothing remembered and no system locale it is the one the start
    // picks, and the broken files are meant to stay unread until chosen.
    std::filesystem::copy_file(kStrings + "/en.json", dir / "en.json");
    struct Case {
        const char* file;
        const char* content;
        const char* fragment;
    };
    // Paths follow JSON Pointer, where "~" in a key is written "~0" and "/" is written "~1". The
    // key "T/1" thus appears as "T~11" and "K~2" as "K~02". A file that cannot be parsed is
    // reported at its root, "/". A repeated key is a problem of its own and is not settled by
    // keeping one of the two values.
    const Case cases[] = {
        {"de.json", R"({"Table": {"Key": 5}})", "de.json: /Table/Key: expected a text"},
        {"fr.json", R"({"Table": ["x"]})", "fr.json: /Table: expected an object"},
        {"pl.json", "{", "pl.json: /: not valid JSON"},
        {"es.json", R"({"T/1": {"K~2": 5}})", "es.json: /T~11/K~02: expected a text"},
        {"it.json", R"({"Table": {"Key": "a", "Key": "b"}})",
         "it.json: /Table/Key: the key \"Key\" is given twice"},
    };
    for (const auto& c : cases) WriteFile(dir / c.file, c.content);

    auto problems = platform::CheckStringTables(dir.Path());
    // One problem for each bad file and none for en.json. The table above is not in alphabetical
    // order, so each fragment is searched for in the whole list and not by position.
    ASSERT_EQ(problems.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.fragment) != std::string::npos;
        })) << c.fragment;
    }

    // The start reads the start locale's file only: the others are listed, and a broken one
    // refuses to be chosen, names its problem and leaves the language as it was.
    engine::ScopedLogSink log;
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(dir.Path(), settings,
                                     [] { return std::vector<std::string>{}; });
    Init(localization);
    EXPECT_EQ(Codes(localization.AvailableLocales()),
              (std::vector<std::string>{"de", "en", "es", "fr", "it", "pl"}));
    EXPECT_EQ(localization.SelectedLocale().code, "en");
    // The broken files are already listed at this point, but none has been opened, so nothing may
    // be logged about them yet.
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ".json"));
    for (const auto& c : cases) {
        // The locale code is the file name without ".json"; all the names here have two letters.
        const std::string code = std::string(c.file).substr(0, 2);
        EXPECT_THROW(localization.SetSelectedLocale(Locale{code, ""}), engine::ArgumentError)
            << code;
        // The log is not cleared between cases. That is harmless because each fragment begins with
        // its own file name and cannot match an earlier line.
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.fragment)) << c.fragment;
        EXPECT_EQ(localization.SelectedLocale().code, "en");
        EXPECT_EQ(localization.Get("AddonDataTable", "stoneName"), "Stone Tools");
    }
    // Neither the default start nor a refused choice may leave anything in the store, or the next
    // start would try a locale that cannot be loaded.
    EXPECT_EQ(settings.GetString("SelectedLocale", ""), "");
    EXPECT_TRUE(platform::CheckStringTables(kStrings).empty());
}

// A start pick whose file is broken leaves the list and the next pick starts: the remembered
// one, then the system's, then English, then the first.
TEST(LocalizationTest, ABrokenStartLocaleGivesWayToTheNextPick) {
    // Codes in "broken" get an unparsable file and the rest of the three get a good one; "listed"
    // is what must remain available after the start.
    struct Case {
        const char* name;
        std::vector<std::string> broken;
        std::string remembered;
        std::vector<std::string> system;
        std::string expected;
        std::vector<std::string> listed;
    };
    // In "system broken", "ru" is tried and dropped, English starts, and the untouched "de" stays
    // listed. In "all broken", the picks run through "ru", "en" and "de" and all fail; the object
    // still ends up with "en" selected and listed, so there is always a locale to show.
    const Case cases[] = {
        {"remembered broken, system next", {"de"}, "de", {"ru"}, "ru", {"en", "ru"}},
        {"system broken, English next", {"ru"}, "", {"ru"}, "en", {"de", "en"}},
        {"English broken, the first next", {"en"}, "", {}, "de", {"de", "ru"}},
        {"all broken", {"de", "en", "ru"}, "", {"ru"}, "en", {"en"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string code : {"de", "en", "ru"}) {
            const bool broken = std::find(c.broken.begin(), c.broken.end(), code) != c.broken.end();
            if (broken) {
                WriteFile(dir / (code + ".json"), "{");
            } else {
                // The shared strings have no German table, so "de" gets a copy of the English one.
                // Only its code matters here.
                std::filesystem::copy_file(kStrings + "/" + (code == "de" ? "en" : code) + ".json",
                                           dir / (code + ".json"));
            }
        }
        engine::ScopedLogSink log;
        fakes::FakeSettingsStore settings;
        if (!c.remembered.empty()) settings.SetString("SelectedLocale", c.remembered);
        DesktopLocalization localization(dir.Path(), settings, [&] { return c.system; });
        Init(localization);
        EXPECT_EQ(localization.SelectedLocale().code, c.expected);
        EXPECT_EQ(Codes(localization.AvailableLocales()), c.listed);
        // In these cases each broken locale is tried before a working one is found, so each must
        // have left its line in the log.
        for (const auto& code : c.broken) {
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, code + ".json: /: not valid JSON"))
                << code;
        }
        // The text can prove the choice only for Russian, since "de" and "en" hold the same
        // English content.
        if (c.expected == "ru") {
            EXPECT_EQ(localization.Get("AddonDataTable", "stoneName"), "Каменные инструменты");
        }
    }
}

TEST(LocalizationTest, OverDeepTablesAreRefusedAtTheLimit) {
    TempDir dir;
    std::filesystem::copy_file(kStrings + "/en.json", dir / "en.json");
    // Three levels of tables and entries, the rest nested lists.
    auto deep = [](int depth) {
        // Two enclosing objects and depth - 2 lists make depth levels in all: deep(256) has 254
        // lists and sits exactly at the limit, deep(257) is one level over. The depth must be at
        // least 2, because a negative count would turn into a huge string length.
        return R"({"Table": {"Key": )" + std::string(depth - 2, '[') + std::string(depth - 2, ']') +
               "}}";
    };
    WriteFile(dir / "de.json", deep(256));
    WriteFile(dir / "fr.json", deep(257));
    WriteFile(dir / "it.json", deep(1000));
    const auto problems = platform::CheckStringTables(dir.Path());
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    // Problems come in order of file name, so the first is de.json. At 256 levels it is still read
    // in full and is faulted only for holding a list where a text belongs.
    EXPECT_NE(problems[0].find("de.json: /Table/Key: expected a text"), std::string::npos)
        << problems[0];
    // Past the limit the message is about the depth instead, and its path leads down through the
    // first element of each list, hence the run of "/0".
    for (const std::string& p : {problems[1], problems[2]}) {
        EXPECT_NE(p.find(": /Table/Key/0/0/0/"), std::string::npos) << p;
        EXPECT_NE(p.find("nested deeper than 256 levels"), std::string::npos) << p;
    }
}

TEST(LocalizationTest, TextsWithoutArgumentsAreShownAsWritten) {
    TempDir dir;
    // The raw texts hold what a message pattern treats as special: doubled quotes, quoted braces
    // and a brace that is never closed.
    WriteFile(dir / "en.json", R"({
        "AddonDataTable": {"denName": "Dragon''s Den", "braceName": "'{'",
                           "openName": "Half { open", "plainName": "Plain"},
        "Messages": {"Named": "Open {addonName}?", "Broken": "Open {addonName?",
                     "Quoted": "Open ''{addonName}''?"}})");
    EXPECT_EQ(platform::CheckStringTables(dir.Path()), std::vector<std::string>{})
        << "a text is not a pattern until it is formatted";
    engine::ScopedLogSink log;
    fakes::FakeSettingsStore settings;
    DesktopLocalization localization(dir.Path(), settings,
                                     [] { return std::vector<std::string>{}; });
    Init(localization);
    struct Case {
        const char* table;
        const char* key;
        platform::LocalizationArguments args;
        const char* expected;
    };
    // Arguments decide the treatment. With none, "Dragon''s Den" keeps both quotes; with one, the
    // doubled quotes in "Quoted" shrink to single ones, giving 'X'. An argument's own quotes and
    // braces are inserted as they are and not parsed again, so "Dragon's {Den}" survives. "Broken"
    // without arguments is shown raw and logs nothing.
    const Case cases[] = {
        {"AddonDataTable", "denName", {}, "Dragon''s Den"},
        {"AddonDataTable", "braceName", {}, "'{'"},
        {"AddonDataTable", "openName", {}, "Half { open"},
        {"AddonDataTable", "plainName", {}, "Plain"},
        {"Messages", "Named", {{"addonName", "Dragon's {Den}"}}, "Open Dragon's {Den}?"},
        {"Messages", "Quoted", {{"addonName", "X"}}, "Open 'X'?"},
        {"Messages", "Broken", {}, "Open {addonName?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(localization.Get(c.table, c.key, c.args), c.expected);
    }
    EXPECT_TRUE(log->Messages(engine::LogLevel::Error).empty());

    // A broken pattern formatted with arguments falls back to its raw text, with one line.
    EXPECT_EQ(localization.Get("Messages", "Broken", {{"addonName", "X"}}), "Open {addonName?");
    const auto errors = log->Messages(engine::LogLevel::Error);
    // Must hold before errors[0] is read, as indexing an empty vector is undefined.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // The line has to name table and key, since the text shown on screen does not tell where the
    // faulty pattern is.
    EXPECT_NE(errors[0].find("Messages/Broken"), std::string::npos) << errors[0];
}

TEST(LocalizationTest, NoStringsAtAllStillAnswers) {
    TempDir dir;
    engine::ScopedLogSink log;
    fakes::FakeSettingsStore settings;
    // The folder does not exist, and the system's "ru" cannot be met either. Initialising still
    // succeeds with "en" selected, lookups give their usual missing text, and the log alone tells
    // that no tables were found.
    DesktopLocalization localization(dir / "missing", settings,
                                     [] { return std::vector<std::string>{"ru"}; });
    Init(localization);
    EXPECT_EQ(localization.SelectedLocale().code, "en");
    EXPECT_EQ(localization.Get("T", "k"), "No translation found for 'k' in T");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "No string tables found"));
}

}  // namespace
