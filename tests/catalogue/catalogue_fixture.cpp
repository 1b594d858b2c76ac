/*
 * Puts the catalogue pages of the source tree inside the shell's test run and gives tests the
 * means to choose an entry, open a page, look things up on it and step time. The constructor fills
 * the asset root, writes the page templates and strings and binds the installed-file index before
 * it loads the scene; the destructor takes this down in a set order. A chosen entry reaches a page
 * through the static CurrentAddonContainer, so a test chooses first and opens the page second.
 * Lookups run from Current through Maybe to At, which turns a missing object into an exception
 * that names its path.
 */
#include "catalogue_fixture.h"

#include "catalogue/addon_search.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/task.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toast.h"

namespace app::testing {

namespace fs = std::filesystem;

namespace {

// Points into the source tree through a build macro. The links made below lead here, so a test
// that wrote through one of them would change the shipped file itself.
const fs::path kShippedAssets = ADDON_SOURCE_ASSETS;

// The template path is relative to the templates folder, where the whole catalogue folder is
// linked in.
struct PageFile {
    Page page;
    const char* templatePath;
};
const PageFile kCataloguePages[] = {
    {Page::Addons, "catalogue/addons.json"},
    {Page::AddonInfo, "catalogue/addon_info.json"},
    {Page::AddonMoreInfo, "catalogue/addon_more_info.json"},
    {Page::AddonPreInstaller, "catalogue/addon_pre_installer.json"},
    {Page::AddonInstaller, "catalogue/addon_installer.json"},
};

}  // namespace

CatalogueTest::CatalogueTest() {
    // Comes first because the page files written next refer to templates that the root gets
    // through these links.
    LinkShippedAssets();
    // The shell's stub pages become instances of the shipped catalogue pages.
    for (const auto& p : kCataloguePages) {
        // For Page::AddonInfo the file holds {"template": "catalogue/addon_info.json"}, so the
        // page keeps its place in the shell while its content comes from the linked template.
        Write(std::string("templates/pages/") + PageName(p.page) + ".json",
              std::string(R"({"template": ")") + p.templatePath + R"("})");
    }
    LoadStrings("en");
    // The list's search text and filter live as long as the process.
    AddonSearch::ResetForTests();

    // The lambda holds this, so the destructor has to replace the handler before the errors vector
    // is gone.
    engine::SetUnhandledErrorHandler(
        [this](std::exception_ptr e) { errors.push_back(engine::DescribeError(e)); });
    // Static state outlives a test: without these resets a choice made by an earlier test in the
    // same process would still stand.
    CurrentAddonContainer::ResetForTests();
    CurrentAddonPathToFileContainer::ResetForTests();

    // The navigator and the click sounds the shipped buttons play, with their installers.
    Write("templates/catalogue_scene.json", R"({
        "name": "Root",
        "children": [
          {"template": "nav.json"},
          {"name": "Sound", "components": [
            {"type": "ButtonSoundPlayer", "sounds": ["sounds/click1.wav"]},
            {"type": "ButtonSoundPlayerInstaller"}]},
          {"template": "toast.json"},
          {"name": "Installers", "components": [{"type": "ToastInstaller"}]}
        ]
    })");
    // The app's index of installed files, over the fake file system.
    installedIndex =
        std::make_unique<InstalledAddonIndex>(fileSystem, paths, &run->eng.Dispatcher());
    Container().Bind<InstalledAddonIndex>(*installedIndex);
    LoadScene("catalogue_scene.json");
    Frame();
}

// The order matters: the engine shuts down first, while the index that pages listen to still
// exists, and run goes last of the three because the index was given its dispatcher.
CatalogueTest::~CatalogueTest() {
    if (run) run->eng.Shutdown();
    // After the pages that listen to it, before the dispatcher it posts to.
    installedIndex.reset();
    run.reset();
    // Drops the lambda that holds this. Until here an error raised during the shutdown above can
    // still be recorded.
    engine::SetUnhandledErrorHandler({});
    CurrentAddonContainer::ResetForTests();
    CurrentAddonPathToFileContainer::ResetForTests();
    AddonSearch::ResetForTests();
}

void CatalogueTest::LinkShippedAssets() {
    for (const char* dir : {"fonts", "images", "addons", "sounds"}) {
        // This overload throws when the name already exists, so a root that is already filled
        // stops the test in its constructor.
        fs::create_symlink(kShippedAssets / dir, root / dir);
    }
    // A real folder rather than a link, since the fixture writes its own page and scene files
    // below it and these must not land in the source tree.
    fs::create_directories(root / "templates");
    fs::create_directory_symlink(kShippedAssets / "templates/catalogue",
                                 root / "templates/catalogue");
    fs::create_symlink(kShippedAssets / "templates/toast.json", root / "templates/toast.json");
    // The root may already have this folder, and linking over an existing name would throw.
    if (!fs::exists(root / "templates/popups")) {
        fs::create_directory_symlink(kShippedAssets / "templates/popups",
                                     root / "templates/popups");
    }
    fs::create_directories(root / "data");
    fs::create_symlink(kShippedAssets / "data/catalogue.json", root / "data/catalogue.json");
}

// The file maps table to key to text. A missing file throws with its path, and a text that is not
// a string makes the conversion throw, so bad strings stop the setup.
void CatalogueTest::LoadStrings(const std::string& locale) {
    const fs::path file = kShippedAssets / "strings" / (locale + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("missing " + file.string());
    const auto tables = nlohmann::json::parse(in);
    for (const auto& [table, entries] : tables.items()) {
        for (const auto& [key, text] : entries.items()) {
            localization.SetString(locale, table, key, text.get<std::string>());
        }
    }
}

std::string CatalogueTest::ToastShown() {
    auto* toast = Container().TryResolve<engine::Toast>();
    // An empty result can mean that no toast is bound, that it is hidden, or that its message is
    // empty.
    return toast && toast->IsShown() ? toast->Message() : "";
}

std::shared_ptr<AddonDataList> CatalogueTest::ShippedCatalogue() {
    return assets->LoadData<AddonDataList>("data/catalogue.json");
}

// Takes the first entry whose key matches and throws on an unknown key, so a mistyped key does not
// pass for an absent choice.
std::shared_ptr<const AddonData> CatalogueTest::Entry(const std::string& key) {
    auto list = ShippedCatalogue();
    for (std::size_t i = 0; i < list->Addons.size(); ++i) {
        if (list->Addons[i].Key == key) return AddonDataList::Entry(list, i);
    }
    throw std::runtime_error("no shipped entry " + key);
}

void CatalogueTest::Choose(const std::string& key) {
    CurrentAddonContainer::SetCurrentAddon(Entry(key));
}

std::shared_ptr<AddonDataList> CatalogueTest::MakeCatalogue(int count, int shots) {
    auto shipped = ShippedCatalogue();
    auto list = std::make_shared<AddonDataList>();
    for (int i = 1; i <= count; ++i) {
        // Takes a copy, so the changes below leave the shipped list alone. The index wraps: with 3
        // shipped entries, i = 4 gives (4 - 1) % 3 = 0, the first one again.
        AddonData a = shipped->Addons[static_cast<std::size_t>(i - 1) % shipped->Addons.size()];
        a.Key = "entry" + std::to_string(i);
        a.FileKey = "addons/entry" + std::to_string(i) + ".zip";
        a.Screenshots.resize(0);
        // Repeats the first screenshot of the first shipped entry, which therefore has to have one
        // when shots is above zero.
        for (int s = 0; s < shots; ++s) a.Screenshots.push_back(shipped->Addons[0].Screenshots[0]);
        localization.SetString("en", kAddonDataTable, a.Key + "Name", "Entry " + std::to_string(i));
        list->Addons.push_back(std::move(a));
    }
    return list;
}

engine::SceneObject& CatalogueTest::OpenPage(Page page) {
    Opener().Open(page);
    // Six steps of 0.125 s make the 0.75 s.
    Frames(6);  // 0.75 s: the slide (0.5 s) and the lock are over
    return Current();
}

engine::SceneObject& CatalogueTest::Current() {
    engine::SceneObject* page = Opener().CurrentPageObject();
    if (!page) throw std::runtime_error("no current page");
    return *page;
}

// Gives nullptr for a missing object, but still throws through Current when there is no page at
// all.
engine::SceneObject* CatalogueTest::Maybe(const std::string& path) {
    return engine::UiDriver::Find(Current(), path);
}

engine::SceneObject& CatalogueTest::At(const std::string& path) {
    engine::SceneObject* o = Maybe(path);
    if (!o) throw std::runtime_error("no live object " + path + " on the current page");
    return *o;
}

std::string CatalogueTest::TextAt(const std::string& path) {
    auto text = engine::UiDriver::TextOf(At(path));
    if (!text) throw std::runtime_error("no text at " + path);
    return *text;
}

// A hidden object gives false while a missing one throws, so a wrong path cannot satisfy a check
// that something is hidden.
bool CatalogueTest::Shown(const std::string& path) {
    return engine::UiDriver::IsVisible(At(path));
}

bool CatalogueTest::RunUntil(const std::function<bool()>& done, double seconds) {
    // The default of 10 s gives at most 600 frames.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        // Checked before the frame, so a condition that already holds costs no game time.
        if (done()) return true;
        Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Lets the last frame count: a condition that it fulfils has not been checked in the loop.
    return done();
}

}  // namespace app::testing
