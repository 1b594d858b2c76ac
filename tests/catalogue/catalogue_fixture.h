#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/page.h"
#include "app/shell_fixture.h"
#include "catalogue/addon_data.h"
#include "catalogue/installed_addon_index.h"
#include "engine/errors.h"
#include "engine/task.h"
#include "loading/loader.h"

namespace app::testing {

// A shipped archive: the catalogue names its size and SHA-256, so only these bytes install.
inline std::string ShippedBytes(const std::string& file = "addons/crystal_caves.zip") {
    std::ifstream in(std::string(ADDON_SOURCE_ASSETS) + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A loader for `path` whose awaitable fails (an IoError "the loader broke") instead of giving
// a result.
class FailingLoader : public IFileLoader {
  public:
    explicit FailingLoader(std::string path) : _path(std::move(path)) {}
    HandlerId AddOnProgressUpdate(ProgressHandler) override { return 0; }
    void RemoveOnProgressUpdate(HandlerId) override {}
    bool IsLoading() const override { return false; }
    bool IsLoaded() const override { return false; }
    bool IsOverwriteFile() const override { return false; }
    void SetIsOverwriteFile(bool) override {}
    std::string PathToFile() const override { return _path; }
    engine::Task<LoadResult> Load(engine::CancellationToken) override {
        co_await engine::NextFrame();
        throw engine::IoError("the loader broke");
    }

  private:
    std::string _path;
};

// The app shell of ShellTest with the shipped catalogue pages in place of the stub pages, the
// shipped catalogue and images and the catalogue's English strings; the loading services are
// the shell's fakes. Errors that reach the app-wide handler are recorded.
class CatalogueTest : public ShellTest {
  protected:
    CatalogueTest();
    ~CatalogueTest() override;

    // The shipped catalogue, as the list page loads it.
    std::shared_ptr<AddonDataList> ShippedCatalogue();
    // The shipped entry with `key`, as a row would store it.
    std::shared_ptr<const AddonData> Entry(const std::string& key);
    void Choose(const std::string& key);
    // A catalogue of `count` entries "entry1".. with the shipped icons and `shots` screenshots
    // each; their names are "Entry <n>" in the fake tables.
    std::shared_ptr<AddonDataList> MakeCatalogue(int count, int shots = 0);

    // Opens `page` through the navigator and lets the slide and the lock run out.
    engine::SceneObject& OpenPage(Page page);
    // The current page's object; fails the test when there is none.
    engine::SceneObject& Current();
    // An object of the current page by path from the page root.
    engine::SceneObject& At(const std::string& path);
    // A live object at `path` from the page root, or nullptr.
    engine::SceneObject* Maybe(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        auto* c = At(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }
    std::string TextAt(const std::string& path);
    // The scene's toast's message while it shows, else empty.
    std::string ToastShown();
    bool Shown(const std::string& path);

    // Press and release at the centre of `object`, then one frame of 1/60 s.
    void Tap(engine::SceneObject& object) { run->Tap(object); }
    void Tap(const std::string& path) { Tap(At(path)); }
    // Press at `from`, `steps` moves one frame each, release at `to` (screen pixels).
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) { run->Drag(from, to, steps); }
    // Frames of 1/60 s until `done` holds or `seconds` of game time have passed; real time is
    // given between frames for the loaders' disk syncs.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10);

    // Names of the errors that reached the app-wide handler, as "Type: message".
    std::vector<std::string> errors;
    // Bound in the container before the scene is loaded.
    std::unique_ptr<InstalledAddonIndex> installedIndex;

  protected:
    // The shipped string tables of `locale` into the fake localization.
    void LoadStrings(const std::string& locale);

  private:
    void LinkShippedAssets();
};

}  // namespace app::testing
