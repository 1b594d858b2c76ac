#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/web/minisign.h"

namespace engine {
class AssetLibrary;
class Container;
class MainThreadDispatcher;
}  // namespace engine

namespace platform {
class Analytics;
class FileSystem;
class Localization;
class WebRequest;
class WebRequestFactory;
}  // namespace platform

namespace app {

class AddonDataList;

// Where the saved site catalogue lies in the data folder: the catalogue with its string tables
// and answer headers in one file (replaced in one rename), its images by content hash.
inline constexpr const char* kSavedSiteFolder = "site";
inline constexpr const char* kSavedSiteCatalogue = "site/catalogue.json";
inline constexpr const char* kSavedSiteImages = "site/images";

// What the last look at the site found.
enum class SiteCheck {
    Pending,      // not answered yet
    Current,      // the saved catalogue is the site's (304)
    Updated,      // a new catalogue was verified and saved
    Unreachable,  // no answer, or an error answer: the saved one stays
    Refused,      // the answer's signature or content was refused: the saved one stays
};

struct SiteCatalogueSetup {
    std::string url;  // accepted by CatalogueUrlProblem
    std::string dataDir;
    std::vector<platform::MinisignPublicKey> keys;
    // The app's languages: the site's string table of each is asked for.
    std::vector<std::string> localeCodes;
};

// Keeps the catalogue of a catalogue site: at start, on a thread of its own, it reads the
// saved one and asks the site for a newer one (conditionally, with the saved answer's ETag and
// Last-Modified). A new answer is used only when its signature is one of the trusted keys';
// it is checked as authored data, its images fetched (an image already saved is never fetched
// again), checked and stored by content hash, and the whole saved in one rename. The list page
// built after that shows it.
class SiteCatalogueUpdater {
  public:
    SiteCatalogueUpdater(SiteCatalogueSetup setup, platform::WebRequestFactory& requests,
                         platform::FileSystem& files, platform::Analytics& analytics,
                         platform::Localization& localization, engine::AssetLibrary& assets,
                         engine::Container& container, engine::MainThreadDispatcher* dispatcher);
    ~SiteCatalogueUpdater();
    SiteCatalogueUpdater(const SiteCatalogueUpdater&) = delete;
    SiteCatalogueUpdater& operator=(const SiteCatalogueUpdater&) = delete;

    // Starts the worker; `online` false reads the saved catalogue only.
    void Start(bool online);
    // Start unless the worker was started or stopped already.
    void StartOnce(bool online);
    // Aborts a transfer in flight and joins the worker. Before the engine goes.
    void Stop();

    // Main thread, at a page build: the catalogue to show (null: the packaged one), the newest
    // answer taken. While it is a site's, CatalogueSite is bound in the container.
    std::shared_ptr<AddonDataList> CatalogueToShow();
    // The list page's one-line note about the catalogue on screen; empty when there is none.
    std::string Note();
    SiteCheck Check() const;
    // Blocks until the site has answered (or the worker has ended), at most `timeout`; false
    // when it has not. For scripted walks, which must not depend on the network's pace.
    bool WaitForAnswer(std::chrono::milliseconds timeout);

    // The worker's steps, public for tests and benchmarks.
    struct Shared;

  private:
    void Take();

    SiteCatalogueSetup setup_;
    platform::Localization& localization_;
    engine::AssetLibrary& assets_;
    engine::Container& container_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::unique_ptr<engine::AssetLibrary> dataAssets_;
    std::uint64_t takenVersion_ = 0;
    std::shared_ptr<AddonDataList> shown_;
    std::string shownSavedAt_;
    bool shownFresh_ = false;
};

// Writes `text` to `path` through a temporary file beside it, flushed and renamed over it: at
// every moment `path` holds the old text or the new one.
void ReplaceFileAtomically(platform::FileSystem& files, const std::string& path,
                           const std::string& text);

}  // namespace app
