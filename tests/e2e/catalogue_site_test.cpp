// The app kept up to date from a signed catalogue site served by a real nginx: first start
// online, a start offline, a changed site, an unchanged one (one conditional request), and
// answers that are refused; an entry only the site has, installed from there whole or refused
// when its file was changed after signing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app_process.h"
#include "support/kept_output.h"
#include "support/minisign_tool.h"
#include "support/nginx_fixture.h"
#include "support/sha256_of.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Ends in a slash because row names are appended straight to it, both in `RowName` and in the
// scripts that wait for or tap `AddonRow#1`.
const std::string kList = "Canvas/Pages/Addons/Safe/List/Viewport/Content/";
const std::string kNote = "Canvas/Pages/Addons/Safe/Header/CatalogueNote";

// Reads in binary so that results can be compared byte for byte with what was served or installed.
// A file that cannot be opened gives an empty string, which `json::parse` then rejects with an
// exception, so a missing JSON file fails the test at once.
std::string ReadSiteFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends; `Publish` relies
// on this, as it signs the file right after writing it.
void WriteJson(const fs::path& p, const json& value) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << value.dump(2);
}

// A missing file gives no lines, so a log that does not exist yet counts as length 0.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each test works on a site folder, a data folder and a running nginx of its own. A test edits
// `catalogue` and `names` in memory, makes the edit visible on the site with `Publish` or a bare
// `WriteJson`, then runs the app through `Start`. Starts within a test share the data folder, so a
// later one finds what an earlier one saved.
class CatalogueSite : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves `SetUp` and the test body is not run, so nothing touches `keys` or
        // `server` while they are still null.
        if (!testing_support::NginxFixture::Installed()) GTEST_SKIP() << "nginx is not installed";
        if (!testing_support::MinisignTool::Installed()) {
            GTEST_SKIP() << "minisign is not installed";
        }
        keys = std::make_unique<testing_support::MinisignTool>(temp.Root() / "keys");
        ASSERT_TRUE(keys->Ready());
        // Comes after the keys, since `MakeSite` signs what it writes, and before the server, so
        // that nginx starts on a complete site.
        MakeSite();
        server = std::make_unique<testing_support::NginxFixture>(site);
        ASSERT_TRUE(server->Start()) << server->Problem();
    }

    // The packaged catalogue as a site, with an entry of its own first; images and texts
    // copied from the shipped assets.
    void MakeSite() {
        const fs::path assets = ADDON_SOURCE_ASSETS;
        fs::create_directories(site);
        fs::copy(assets / "images", site / "images", fs::copy_options::recursive);
        catalogue = json::parse(ReadSiteFile(assets / "data/catalogue.json"));
        // Fills only `catalogue` and `names`; the `Publish` below puts the entry and its texts on
        // the site.
        AddEntry("site_only", "images/catalogue/icons/ocean_reef.png", "Site Only Pack",
                 "Только на сайте");
        Publish();
    }

    // Inserts at the front, so the entry added last is row 1 and the earlier ones move down by
    // one. Nothing reaches the disk here. The icon is also the only screenshot, which gives the
    // app two references to one image.
    void AddEntry(const std::string& key, const std::string& icon, const std::string& en,
                  const std::string& ru) {
        catalogue["Addons"].insert(catalogue["Addons"].begin(),
                                   json{{"Key", key},
                                        {"Versions", "1.0+"},
                                        {"Icon", icon},
                                        {"Screenshots", json::array({icon})},
                                        {"FileKey", "addons/" + key + ".zip"},
                                        {"Published", "a field this app does not know"}});
        // The order matters: English is index 0 and Russian index 1, the indexes `Publish` uses to
        // pick the text for each language table.
        names[key] = {en, ru};
    }

    // Writes and signs the catalogue and the string tables.
    void Publish(bool sign = true) {
        WriteJson(site / "catalogue.json", catalogue);
        for (const auto& [code, index] : {std::pair{"en", 0}, std::pair{"ru", 1}}) {
            // Starts from the shipped table every time and adds all of `names` again, so
            // publishing twice gives the same tables and keeps the texts of entries added before.
            json table = json::parse(ReadSiteFile(fs::path(ADDON_SOURCE_ASSETS) / "strings" /
                                                  (std::string(code) + ".json")))["AddonDataTable"];
            for (const auto& [key, texts] : names) {
                // For `site_only` the English table gets `site_onlyName` = "Site Only Pack" and
                // `site_onlyDescription` = "Site Only Pack.", the same text with a full stop.
                table[key + "Name"] = texts[index];
                table[key + "Description"] = texts[index] + ".";
            }
            WriteJson(site / "strings" / (std::string(code) + ".json"),
                      json{{"AddonDataTable", table}});
            if (sign) {
                ASSERT_TRUE(keys->Sign(site / "strings" / (std::string(code) + ".json")));
            }
        }
        if (sign) {
            // The signature belongs to the bytes just written. A later change to `catalogue.json`
            // without another `Publish` leaves the old signature beside new content, which the
            // refusal tests use.
            ASSERT_TRUE(keys->Sign(site / "catalogue.json"));
        }
    }

    // One start: to the list after the site's answer, the checks of `expects`, a screenshot,
    // then the commands of `walk`.
    testing_support::AppRunResult Start(const std::string& shots, const std::string& expects,
                                        const std::string& extra = "",
                                        const std::string& walk = "") {
        // `shots` names both the script and the screenshot folder, so it has to differ between
        // starts whose output should be kept apart.
        const fs::path script = temp.Root() / (shots + ".txt");
        // `expects` and `walk` are pasted between other commands, so when not empty each must end
        // with a newline; otherwise the next command would run on from its last line.
        std::ofstream(script) << "waitfor 40 Canvas/Pages/StartMenu/Safe/Menu/Addons visible\n"
                              << "catalogue-answer 60\nwait 1\n"
                              << "tap Canvas/Pages/StartMenu/Safe/Menu/Addons\n"
                              << "waitfor 20 " << kList << "AddonRow#1 visible\n"
                              << "wait 1\n"
                              << expects << "screenshot list\n"
                              << walk << "quit\n";
        const fs::path out = testing_support::KeptOutputDir("catalogue-site/" + shots);
        // `data` is passed unchanged on each start, which is what lets a start with the server
        // stopped show the catalogue saved by the one before. `extra` goes last on the command
        // line.
        auto r = testing_support::RunAppWithAssets(
            ADDON_SOURCE_ASSETS,
            "--headless --ads off --frame-step 0.0166667 --seconds 200 --data-dir " +
                data.string() + " --catalogue-url " + server->BaseUrl() + " --catalogue-key " +
                keys->PublicKeyFile().string() + " --script " + script.string() +
                " --screenshot-dir " + out.string() + " " + extra,
            300);
        EXPECT_TRUE(fs::exists(out / "list.png")) << out;
        shotsDir = out;
        return r;
    }

    // The entry's file on the site, named with its size and SHA-256 in the catalogue.
    void AddSiteFile(const std::string& key, const std::string& bytes) {
        // Must equal the `FileKey` that `AddEntry` builds, as the loop below finds the entry by
        // it. With no such entry the file is written but the catalogue stays as it was.
        const std::string fileKey = "addons/" + key + ".zip";
        fs::create_directories((site / fileKey).parent_path());
        std::ofstream(site / fileKey, std::ios::binary) << bytes;
        for (auto& entry : catalogue["Addons"]) {
            if (entry["FileKey"] == fileKey) {
                // Size and hash change only the catalogue in memory, so `Publish` has to follow
                // before the app can see them under a valid signature.
                entry["Sha256"] = testing_support::Sha256Of(bytes);
                entry["Size"] = bytes.size();
            }
        }
    }

    // Rows count from 1: `RowName(1)` ends in `Content/AddonRow#1/Name` and belongs to the first
    // entry of the catalogue on show.
    std::string RowName(int n) const { return kList + "AddonRow#" + std::to_string(n) + "/Name"; }
    // Reads the time from the app's own saved file, so it can be called only after a start that
    // saved one. The tests call it while building the script, before the next start runs.
    std::string SavedAt() const {
        return json::parse(ReadSiteFile(data / "site/catalogue.json"))["Site"]["SavedAt"];
    }
    // The requests nginx logged since `from` lines, as "<method> <path> <status>".
    std::vector<std::string> RequestsSince(std::size_t from) const {
        // The log only grows, so a test notes its length before a start and passes that as `from`
        // to get the requests of that start. A `from` equal to the length gives an empty list.
        auto lines = Lines(server->AccessLog());
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i) {
            // Drops the range part of the log line: "GET /catalogue.json 304 range=..." becomes
            // "GET /catalogue.json 304". A line without that part is kept whole.
            out.push_back(lines[i].substr(0, lines[i].find(" range=")));
        }
        return out;
    }

    // Declared before `site` and `data`, which are built from its root. Members are destroyed in
    // reverse order, so the server object goes before the folder it serves.
    testing_support::TempDir temp{"catalogue-site"};
    const fs::path site = temp.Root() / "site";
    const fs::path data = temp.Root() / "data";
    std::unique_ptr<testing_support::MinisignTool> keys;
    std::unique_ptr<testing_support::NginxFixture> server;
    fs::path shotsDir;  // the last start's screenshots
    // The working copy the tests edit; the site may differ from it until it is written out.
    json catalogue;
    // Entry key to its English and Russian names, in that order.
    std::map<std::string, std::array<std::string, 2>> names;
};

TEST_F(CatalogueSite, FirstStartShowsTheSitesEntryAndOfflineTheSavedOneWithItsNote) {
    auto online =
        Start("01-first-start-online",
              "expect " + RowName(1) + " text=Site Only Pack\nexpect " + kNote + " hidden\n");
    EXPECT_EQ(online.exitCode, 0) << online.output;
    // The packaged entries follow the site's own.
    auto saved = json::parse(ReadSiteFile(data / "site/catalogue.json"));
    // The saved copy holds as many entries as the site's catalogue, so none was lost or added on
    // the way.
    EXPECT_EQ(saved["Addons"].size(), catalogue["Addons"].size());
    // Unknown fields are dropped; images are stored by the hash of their bytes.
    EXPECT_FALSE(saved["Addons"][0].contains("Published"));
    const std::string icon = saved["Addons"][0]["Icon"];
    EXPECT_EQ(icon.rfind("site/images/", 0), 0u) << icon;
    // 64 characters is the length of a SHA-256 written in hexadecimal.
    EXPECT_EQ(fs::path(icon).stem().string().size(), 64u) << icon;

    // From here on the app can only show what the first start left in the data folder.
    server->Stop();
    auto offline =
        Start("02-offline-saved", "expect " + RowName(1) + " text=Site Only Pack\n" + "expect " +
                                      kNote + " text=Saved catalogue, " + SavedAt() + "\n");
    EXPECT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_NE(offline.output.find("not updated"), std::string::npos) << offline.output;

    // The first start did not ask for Russian, so this passes only if the Russian texts were saved
    // as well; the server is already stopped.
    auto ru = Start("03-offline-saved-ru",
                    "expect " + RowName(1) + " text=Только на сайте\nexpect " + kNote +
                        " text=Сохранённый каталог, " + SavedAt() + "\n",
                    "--locale ru");
    EXPECT_EQ(ru.exitCode, 0) << ru.output;
}

TEST_F(CatalogueSite, AnUnchangedSiteIsAskedOnceAndAChangedOneShowsItsNewEntry) {
    ASSERT_EQ(Start("11-first", "expect " + RowName(1) + " text=Site Only Pack\n").exitCode, 0);
    const auto first = RequestsSince(0);
    // Each image once, though the site-only entry names its icon twice.
    std::set<std::string> unique(first.begin(), first.end());
    // A set drops repeated lines, so equal sizes mean that no request was logged twice with the
    // same path and status.
    EXPECT_EQ(unique.size(), first.size());

    std::size_t seen = Lines(server->AccessLog()).size();
    ASSERT_EQ(Start("12-unchanged", "expect " + RowName(1) + " text=Site Only Pack\n").exitCode, 0);
    // Compares the whole list: a single 304 answer, with no request for a signature, a string
    // table or an image after it.
    EXPECT_EQ(RequestsSince(seen), std::vector<std::string>{"GET /catalogue.json 304"});

    // A new entry with a picture of its own: only that picture is fetched.
    fs::copy_file(site / "images/catalogue/icons/lava_forge.png", site / "images/new_icon.png");
    AddEntry("site_newer", "images/new_icon.png", "Newer Pack", "Новый набор");
    Publish();
    // Marked again after the unchanged start, so that its request is not counted with those of the
    // changed site.
    seen = Lines(server->AccessLog()).size();
    auto changed = Start("13-changed", "expect " + RowName(1) + " text=Newer Pack\nexpect " +
                                           RowName(2) + " text=Site Only Pack\n");
    EXPECT_EQ(changed.exitCode, 0) << changed.output;
    std::vector<std::string> images;
    for (const auto& line : RequestsSince(seen)) {
        // Keeps image requests only, because a changed catalogue brings other requests too. The
        // new picture is a byte copy of one already on the site, yet it is expected to be fetched
        // since its path is new.
        if (line.find("/images/") != std::string::npos) images.push_back(line);
    }
    EXPECT_EQ(images, std::vector<std::string>{"GET /images/new_icon.png 200"});
}

TEST_F(CatalogueSite, ATamperedOrUnsignedCatalogueIsRefusedAndTheSavedOneStays) {
    ASSERT_EQ(Start("21-first", "expect " + RowName(1) + " text=Site Only Pack\n").exitCode, 0);
    // Taken before any change, to show later that a refused answer leaves the saved file the same
    // to the byte.
    const std::string saved = ReadSiteFile(data / "site/catalogue.json");
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* reason;
    };
    // The cases build on each other: the second removes the signature while the changed catalogue
    // of the first is still in place.
    const std::vector<Case> cases = {
        {"22-tampered",
         [&] {
             AddEntry("tampered", "images/catalogue/icons/farm_life.png", "Tampered", "Подмена");
             // Written with `WriteJson` instead of `Publish`, so the signature beside it is still
             // the one for the earlier content.
             WriteJson(site / "catalogue.json", catalogue);
         },
         ": the signature does not match the file"},
        {"23-unsigned", [&] { fs::remove(site / "catalogue.json.minisig"); }, " is not signed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        auto r = Start(c.name, "expect " + RowName(1) + " text=Site Only Pack\nexpect " + kNote +
                                   " text=Update refused. Saved catalogue, " + SavedAt() + "\n");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // `reason` brings its own separator: the messages read "refused: catalogue.json: the
        // signature does not match the file" and "refused: catalogue.json is not signed".
        EXPECT_NE(r.output.find(std::string("refused: catalogue.json") + c.reason),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(ReadSiteFile(data / "site/catalogue.json"), saved);
    }
    EXPECT_NE(ReadSiteFile(data / "analytics.jsonl").find("catalogue_refused"), std::string::npos);
}

TEST_F(CatalogueSite, ARefusedFirstAnswerLeavesThePackagedCatalogue) {
    AddEntry("tampered", "images/catalogue/icons/farm_life.png", "Tampered", "Подмена");
    // The signature made in `SetUp` stays on the site and no longer fits this content.
    WriteJson(site / "catalogue.json", catalogue);
    // Nothing has been saved yet, so row 1 is the first packaged entry, neither the site's own nor
    // the unsigned addition.
    auto r = Start("31-refused-first", "expect " + RowName(1) + " text=Crystal Caves\nexpect " +
                                           kNote + " text=Update refused. Built-in catalogue\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(data / "site/catalogue.json"));
}

// From the list to the installer page of the first row, the site's own entry.
const std::string kInstallWalk =
    "tap " + kList +
    "AddonRow#1\nwait 1\n"
    "tap Canvas/Pages/Addons/PopUps/ChoosenAddonPopUp/Panel/Buttons/Open\nwait 1.2\n"
    "expect Canvas/Pages/AddonInfo/Safe/Top/Name text=Site Only Pack\n"
    "tap Canvas/Pages/AddonInfo/Safe/MoreInfo\nwait 1.2\n"
    "tap Canvas/Pages/AddonMoreInfo/Safe/Install\nwait 1\n"
    "tap Canvas/Pages/AddonMoreInfo/ContinueToInstallPopUp/Panel/Buttons/Install\nwait 1.2\n"
    "expect Canvas/Pages/AddonPreInstaller/Safe/Card/Name text=Site Only Pack\n"
    "tap Canvas/Pages/AddonPreInstaller/Safe/Install\n";
// Common start of the installer page's elements; ends in a slash so that `Open`, `Bar/Percent` or
// `Error/Text` can follow directly.
const std::string kInstaller = "Canvas/Pages/AddonInstaller/Safe/";

TEST_F(CatalogueSite, AnEntryOnlyTheSiteHasInstallsFromItWholeAndAChangedFileIsRefused) {
    const std::string bytes = ReadSiteFile(fs::path(ADDON_SOURCE_ASSETS) / "addons/ocean_reef.zip");
    // An empty file would make the comparison at the end meaningless and leave no byte to change
    // in the second case.
    ASSERT_FALSE(bytes.empty());
    const fs::path installed = data / "addons/site_only.zip";
    const struct {
        const char* shots;
        bool tamper;  // a byte of the site's file changed after the catalogue was signed
        std::string outcome;
    } cases[] = {
        {"41-site-install", false,
         "waitfor 30 " + kInstaller + "Open visible\nexpect " + kInstaller +
             "Bar/Percent text=100%\nexpect " + kInstaller + "Error/Text hidden\n" +
             "screenshot installed\n"},
        {"42-site-file-changed", true,
         "waitfor 30 " + kInstaller + "Error/Text visible\nwait 1.5\nexpect " + kInstaller +
             "Error/Text text=The file arrived damaged. Try again.\nexpect " + kInstaller +
             "Open hidden\nscreenshot damaged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shots);
        // Without this the second case would begin with the catalogue and the installed file of
        // the first.
        fs::remove_all(data);  // a first start each time
        // Comes before `Publish` so that the signed catalogue carries the file's hash and size. It
        // also writes the file afresh for each case.
        AddSiteFile("site_only", bytes);
        Publish();
        if (c.tamper) {
            std::string changed = bytes;
            // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The length stays
            // the same, so the size in the catalogue still fits and only the hash tells the files
            // apart.
            changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
            std::ofstream(site / "addons/site_only.zip", std::ios::binary) << changed;
        }
        const std::size_t seen = Lines(server->AccessLog()).size();
        auto r = Start(c.shots, "expect " + RowName(1) + " text=Site Only Pack\n", "",
                       kInstallWalk + c.outcome);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const auto requests = RequestsSince(seen);
        // Expected in both cases: the changed file is also served in full with status 200, and is
        // refused only after it arrives.
        EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /addons/site_only.zip 200"),
                  requests.end());
        const fs::path out = shotsDir;
        if (c.tamper) {
            // A refused download must not appear under the final name, where it would look like an
            // installed addon.
            EXPECT_FALSE(fs::exists(installed));
            EXPECT_TRUE(fs::exists(out / "damaged.png")) << out;
            EXPECT_NE(r.output.find("arrived damaged"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(ReadSiteFile(installed), bytes);
            EXPECT_TRUE(fs::exists(out / "installed.png")) << out;
        }
        // Neither a part nor a temporary file stays behind.
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".temp")) << e.path();
        }
    }
}

}  // namespace
