// What a catalogue site may be and send: its address, the paths it names, its documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/site_catalogue.h"
#include "engine/errors.h"

namespace app {
namespace {

// Runs tables of good and bad input through the checks that stand between a catalogue site and the
// app. The address and path checks return a text that names the problem, and an empty text means
// accepted. The document checks work on two levels: a bad entry is skipped and noted while the
// rest is kept, but a document that cannot be used at all throws engine::TemplateError. The tests
// share no state, so they can run in any order.
TEST(CatalogueUrl, HttpsAnywhereHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        const char* problem;  // a part of the problem; "" when accepted
    };
    const std::vector<Case> cases = {
        {"https://example.org/catalogue", ""},
        {"HTTPS://Example.org", ""},
        {"https://example.org:8443/a/b/", ""},
        {"http://127.0.0.1:8080/", ""},
        {"http://127.255.3.4/", ""},
        {"http://localhost:9000", ""},
        {"http://LOCALHOST/site", ""},
        {"http://[::1]:8080/", ""},
        {"http://example.org/", "only for this machine"},
        {"http://128.0.0.1/", "only for this machine"},
        {"http://127.0.0.1.example.org/", "only for this machine"},
        {"http://127.0.0/", "only for this machine"},
        {"http://127.0.0.256/", "only for this machine"},
        {"http://localhost.example.org/", "only for this machine"},
        {"http://[::2]/", "only for this machine"},
        {"http://0x7f000001/", "only for this machine"},
        {"ftp://example.org/", "not https"},
        {"file:///etc/passwd", "not https"},
        {"example.org", "not an http(s) address"},
        {"", "not an http(s) address"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://user@example.org/", "no user"},
        {"http://evil.org@127.0.0.1/", "no user"},
        {"https://example.org/?x=1", "no query"},
        {"https://example.org/#top", "no query"},
        {"https://example.org:99999/", "malformed port"},
        {"https://example.org:/", "malformed port"},
        {"https://example.org:80x/", "malformed port"},
        {"https://exa mple.org/", "space or a control character"},
        {"https://example.org/\n", "space or a control character"},
        {"http://[::1/", "unclosed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string problem = CatalogueUrlProblem(c.url);
        // An accepted address must give exactly the empty text. For a refused one a part of the
        // message is enough, so the wording around it may change.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(CatalogueUrl, BaseUrlEndsWithOneSlash) {
    EXPECT_EQ(SiteBaseUrl("https://a.org"), "https://a.org/");
    EXPECT_EQ(SiteBaseUrl("https://a.org/site//"), "https://a.org/site/");
}

TEST(SitePath, OnlyPlainRelativePaths) {
    struct Case {
        const char* path;
        bool accepted;
    };
    // Refused are paths that could climb out of the site or be read in two ways: "." and ".."
    // parts, empty parts as in "images//a.png", a leading or trailing slash, backslashes, and a
    // full address. "%2e%2e" holds no literal dots but decodes to "..", so the percent sign is
    // refused too.
    const std::vector<Case> cases = {
        {"images/icons/a.png", true}, {"a-b_c.1.jpg", true},    {"", false},
        {"/etc/passwd", false},       {"../secret.png", false}, {"images/../../x", false},
        {"images/./a.png", false},    {"images//a.png", false}, {"images/", false},
        {"C:\\x.png", false},         {"images\\a.png", false}, {"https://x.org/a.png", false},
        {"a.png?x=1", false},         {"%2e%2e/a.png", false},  {"a b.png", false},
        {"ünï.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SitePathProblem(c.path).empty(), c.accepted) << SitePathProblem(c.path);
    }
}

// One entry as a site would send it, with `extra` fields spliced in.
std::string Catalogue(const std::string& entries) {
    // The text goes in as raw JSON between the brackets, so a caller with several entries has to
    // put the commas in itself.
    return R"({"type": "AddonDataList", "Generator": "any", "Addons": [)" + entries + "]}";
}
// Names two different images, its icon and one screenshot, which the test for repeated images
// relies on.
const std::string kGood =
    R"({"Key": "a", "Versions": "1", "Icon": "images/a.png", "Screenshots": ["images/a1.png"],
        "FileKey": "addons/a.zip"})";

TEST(SiteCatalogueDocument, KeepsGoodEntriesDropsUnknownFieldsSkipsBadOnes) {
    struct Case {
        const char* name;
        std::string entry;
        const char* skippedField;  // "" when the entry is kept
    };
    // "settings.json" is a plain relative path and still fails as a FileKey, because an add-on
    // file has to lie under addons/. An icon has no such folder rule, as "i.png" shows.
    const std::vector<Case> cases = {
        {"good", kGood, ""},
        {"unknown field", R"({"Key": "a", "Icon": "i.png", "FileKey": "addons/a.zip", "New": 1})",
         ""},
        {"no key", R"({"Icon": "i.png", "FileKey": "addons/a.zip"})", "/Key"},
        {"key not a text", R"({"Key": 3, "Icon": "i.png", "FileKey": "addons/a.zip"})", "/Key"},
        {"file outside the data folder",
         R"({"Key": "a", "Icon": "i.png", "FileKey": "../../.bashrc"})", "/FileKey"},
        {"absolute file", R"({"Key": "a", "Icon": "i.png", "FileKey": "/tmp/a.zip"})", "/FileKey"},
        {"file outside the add-on folder",
         R"({"Key": "a", "Icon": "i.png", "FileKey": "settings.json"})", "/FileKey"},
        {"no icon", R"({"Key": "a", "FileKey": "addons/a.zip"})", "/Icon"},
        {"icon leaves the site", R"({"Key": "a", "Icon": "../i.png", "FileKey": "addons/a.zip"})",
         "/Icon"},
        {"icon an object", R"({"Key": "a", "Icon": {"image": "i.png"}, "FileKey": "addons/a.zip"})",
         "/Icon"},
        {"screenshot elsewhere",
         R"({"Key": "a", "Icon": "i.png", "Screenshots": ["https://x.org/s.png"],
             "FileKey": "addons/a.zip"})",
         "/Screenshots/0"},
        {"entry not an object", R"("a")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = CheckSiteCatalogue(Catalogue(c.entry), "catalogue.json");
        // The entry that is not an object is skipped as a whole and so has no field to name. Its
        // empty skippedField would otherwise read as "kept", and the first character tells the two
        // apart.
        const bool notObject = c.entry.front() != '{';
        if (*c.skippedField == '\0' && !notObject) {
            ASSERT_EQ(doc.addons.size(), 1u);
            EXPECT_TRUE(doc.skipped.empty());
            EXPECT_FALSE(doc.addons[0].contains("New"));
        } else {
            EXPECT_TRUE(doc.addons.empty());
            // One bad entry gives one note and no exception, even though it leaves the list empty.
            ASSERT_EQ(doc.skipped.size(), 1u);
            // The note holds the file name and the place, for example "catalogue.json:
            // /Addons/0/Screenshots/0" for the first screenshot of the first entry. For an entry
            // that is not an object the place ends at /Addons/0.
            EXPECT_NE(
                doc.skipped[0].find("catalogue.json: /Addons/0" + std::string(c.skippedField)),
                std::string::npos)
                << doc.skipped[0];
        }
    }
}

TEST(SiteCatalogueDocument, NamesEachImageOnce) {
    const auto doc = CheckSiteCatalogue(
        Catalogue(kGood + "," +
                  R"({"Key": "b", "Icon": "images/a.png", "FileKey": "addons/b.zip"})"),
        "catalogue.json");
    // The two entries name three images between them, and images/a.png is the icon of both, so two
    // remain. The vectors are compared in order.
    EXPECT_EQ(doc.images, (std::vector<std::string>{"images/a.png", "images/a1.png"}));
}

TEST(SiteCatalogueDocument, UnusableDocumentsAreRefusedNamingFileAndPlace) {
    std::string deep;
    // The 300 brackets are never closed. The expected message is about depth, so the limit has to
    // strike before the parser reaches the broken end of the text.
    for (int i = 0; i < 300; ++i) deep += "[";
    struct Case {
        const char* name;
        std::string text;
        const char* part;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{", "catalogue.json: "},
        {"a list", "[]", "expected a catalogue object"},
        {"no list", R"({"Addons": 1})", "/Addons"},
        {"duplicate key", R"({"Addons": [], "Addons": []})", "Addons"},
        {"too deep", R"({"Addons": )" + deep, "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CheckSiteCatalogue(c.text, "catalogue.json");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("catalogue.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(SiteStrings, OnlyTheAddOnTextsAreTaken) {
    const auto texts = CheckSiteStrings(
        R"({"AddonDataTable": {"aName": "A"}, "StartMenu": {"Title": "Hijacked"}})",
        "strings/en.json");
    // The table name is not part of the key, and the StartMenu text is left out without an error,
    // so a site cannot change the app's own labels.
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"aName", "A"}}));
    // Unlike a bad catalogue entry, a text that is not a string makes the whole strings document
    // fail.
    EXPECT_THROW(CheckSiteStrings(R"({"AddonDataTable": {"aName": 1}})", "strings/en.json"),
                 engine::TemplateError);
}

}  // namespace
}  // namespace app
