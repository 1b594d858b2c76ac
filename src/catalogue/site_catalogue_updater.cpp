/*
 * A worker thread keeps a saved copy of a site's catalogue up to date, and the main thread turns
 * what was last published into the list to show. The worker reads the saved file and publishes it,
 * then asks the site, verifies, checks and stores the answer, and publishes again. Both sides meet
 * in Shared: the document, its version and the check are exchanged under one mutex, while the stop
 * flag is atomic. The main thread picks up a newer version in Take, which also renews the text
 * overlay and the CatalogueSite binding. A failed update leaves the document published before it
 * in place.
 */
#include "catalogue/site_catalogue_updater.h"

#include <time.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "catalogue/addon_data.h"
#include "catalogue/catalogue_site.h"
#include "catalogue/site_catalogue.h"
#include "engine/assets.h"
#include "engine/container.h"
#include "engine/dispatcher.h"
#include "engine/errors.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/media_check.h"
#include "loading/file_loader.h"
#include "loading/stale_temp_files.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/localization.h"
#include "platform/web/web_request.h"

namespace app {

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The saved file is ours, but a damaged medium or a hand edit must not stop the start.
constexpr std::int64_t kMaxSavedBytes = 64 << 20;
constexpr const char* kNoteTable = "CatalogueNote";

// What is left of a request once Fetch has destroyed it. A 304 also counts as Ok but leaves the
// body empty, so callers look at the code before using the body.
struct Answer {
    platform::WebRequestState state = platform::WebRequestState::InProgress;
    std::int64_t code = 0;
    std::string error;
    std::string body;
    std::string etag;
    std::string lastModified;
    bool Ok() const { return state == platform::WebRequestState::Success; }
};

// Takes the size by seeking to the end, so a file over maxBytes is turned away before memory is
// reserved for it. An empty file is a success with empty text.
bool ReadFile(const std::string& path, std::int64_t maxBytes, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > maxBytes) return false;
    in.seekg(0);
    out.assign(static_cast<std::size_t>(size), '\0');
    return static_cast<bool>(in.read(out.data(), size));
}

// The day in UTC as year-month-day: ten characters and the terminator fit the 16 bytes.
std::string Today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// ".png" or ".jpg" by the bytes' own signature; empty for anything else.
std::string ImageExtension(const std::string& bytes) {
    // rfind with position 0 can match only at the start, so this is a prefix test that doesn't
    // search the whole image.
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return ".png";
    if (bytes.rfind("\xff\xd8\xff", 0) == 0) return ".jpg";
    return {};
}

// Empty for a missing key, for a value that isn't a text and for an object that is null, so
// callers can pass a part of a document without testing it first.
std::string Text(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

// The state the worker and the updater have in common. The thread holds its own shared_ptr to it,
// but the services are plain references and must outlive the worker.
struct SiteCatalogueUpdater::Shared {
    Shared(SiteCatalogueSetup s, platform::WebRequestFactory& r, platform::FileSystem& f,
           platform::Analytics& a, engine::MainThreadDispatcher* d)
        : setup(std::move(s)), requests(r), files(f), analytics(a), dispatcher(d) {}

    const SiteCatalogueSetup setup;
    platform::WebRequestFactory& requests;
    platform::FileSystem& files;
    platform::Analytics& analytics;
    engine::MainThreadDispatcher* dispatcher;

    // Set without the mutex and read by the worker between its steps; a transfer in flight is
    // ended by Abort.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    // Wakes Fetch when a request ends or a stop is asked for; the other condition wakes
    // WaitForAnswer.
    std::condition_variable ended;
    std::condition_variable answered;
    bool finished = false;
    // Points at the request that Fetch owns, only so that Stop can abort it. Read and written
    // under the mutex.
    platform::WebRequest* current = nullptr;

    // Published by the worker, under the mutex.
    std::uint64_t generation = 0;
    // Counts published documents, a null one included. 0 means that nothing has been published
    // yet, which matches the updater's takenVersion_ at its start.
    std::uint64_t documentVersion = 0;
    nlohmann::json document;  // the saved catalogue to show; null: none
    SiteCheck check = SiteCheck::Pending;
    // The worker's own: the parts a download of an entry published this run may continue.
    std::set<std::string> keptParts;

    std::string Path(const std::string& relative) const {
        return files.Join(setup.dataDir, relative);
    }

    // A null newDocument changes the check alone and keeps the document. A pointer to a null json
    // is different: it publishes "no saved catalogue" and raises the version. keptParts is filled
    // before the lock because only the worker uses it.
    void Publish(const nlohmann::json* newDocument, SiteCheck newCheck) {
        if (newDocument) KeepPartsOf(*newDocument);
        std::lock_guard lock(mutex);
        if (newDocument) {
            document = *newDocument;
            ++documentVersion;
        }
        check = newCheck;
        ++generation;
        answered.notify_all();
    }

    // Both the catalogue shown before the answer and the one after it: a download begun from
    // the first may still be running.
    void KeepPartsOf(const nlohmann::json& document) {
        if (!document.is_object() || !document.contains("Addons")) return;
        for (const auto& entry : document["Addons"]) {
            const std::string fileKey = Text(entry, "FileKey");
            const std::string sha = Text(entry, "Sha256");
            if (!fileKey.empty())
                keptParts.insert(
                    PartialDownloadName(fileKey, sha.empty() ? kUncheckedPartHash : sha));
        }
    }

    // After the answer, off the start's path: parts of entries that changed their file or
    // left the catalogue would never be continued. Not when the run stopped before knowing.
    void DeleteStaleParts() {
        {
            // An aborted run returns without publishing an answer, so the check is still Pending
            // here and all the parts stay.
            std::lock_guard lock(mutex);
            if (check == SiteCheck::Pending) return;
        }
        DeleteStaleDownloadParts(setup.dataDir, keptParts);
    }

    // For an answer that arrived but failed the signature or content check. The document published
    // earlier stays.
    void Refuse(const std::string& reason) {
        engine::Log::Error("Catalogue of " + setup.url + " refused: " + reason);
        Publish(nullptr, SiteCheck::Refused);
        if (dispatcher) {
            // The event is sent from the dispatcher's queue, not from the worker. The lambda
            // copies the url and the reason, since Shared may be gone when it runs; analytics is
            // held by reference and must still exist then.
            dispatcher->Post([&analytics = analytics, url = setup.url, reason] {
                analytics.LogEvent("catalogue_refused", {{"url", url}, {"reason", reason}});
            });
        }
    }

    // For a missing answer, an error answer or a failure to save. Unlike a refusal, it is logged
    // as information and sends no event.
    void Unreachable(const std::string& reason) {
        engine::Log::Info("Catalogue of " + setup.url + " not updated: " + reason);
        Publish(nullptr, SiteCheck::Unreachable);
    }

    // Blocks the worker until the request has ended. The body goes through a temporary file that
    // is deleted on every return; failures come back in the Answer's state and error instead of as
    // an exception from the request.
    Answer Fetch(const std::string& relative, std::int64_t maxBytes, const Headers& headers = {}) {
        Answer answer;
        // The random name is what DeleteStaleTemporaries looks for, so a file left by a killed run
        // goes at the next start.
        const std::string temp = Path(std::string(kSavedSiteFolder) + "/" + files.RandomFileName());
        const std::string url = SiteBaseUrl(setup.url) + relative;
        std::unique_ptr<platform::WebRequest> request;
        try {
            request = requests.CreateGet(url);
            request->SetFileSink(temp, true);
            for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
            request->SetMaxBodyBytes(maxBytes);
            // Set before Send, so that a request ending at once is still noticed. It takes the
            // mutex, so the notification can't fall between the loop's look at the state and its
            // wait.
            request->SetOnEnded([this] {
                std::lock_guard lock(mutex);
                ended.notify_all();
            });
            {
                // Made visible before Send, so a Stop during the transfer finds a request to
                // abort.
                std::lock_guard lock(mutex);
                current = request.get();
            }
            request->Send();
        } catch (const std::exception& e) {
            answer.state = platform::WebRequestState::ConnectionError;
            answer.error = e.what();
            files.Delete(temp);
            return answer;
        }
        {
            std::unique_lock lock(mutex);
            // Leaves only when the request is no longer in progress, even after a stop. Until then
            // each round, 50 ms at most, looks at the stop flag again and repeats the Abort.
            while (request->State() == platform::WebRequestState::InProgress) {
                if (stop) request->Abort();
                // Also for a request that ends only when asked.
                ended.wait_for(lock, std::chrono::milliseconds(50));
            }
            // Cleared under the mutex before the request is destroyed below, so Stop can't reach a
            // dead object.
            current = nullptr;
        }
        // Everything needed is copied out first, because the request is destroyed before its file
        // is read back.
        answer.state = request->State();
        answer.code = request->ResponseCode();
        answer.error = request->Error();
        answer.etag = request->ResponseHeader("ETag");
        answer.lastModified = request->ResponseHeader("Last-Modified");
        request.reset();
        // A 304 has no body, so there is nothing to read. The size limit holds for the reading as
        // well.
        if (answer.Ok() && answer.code != 304 && !ReadFile(temp, maxBytes, answer.body)) {
            answer.state = platform::WebRequestState::DataProcessingError;
            answer.error = "The answer could not be read back";
        }
        files.Delete(temp);
        return answer;
    }

    // The body of `relative` and its signature, checked; false after a refusal or failure.
    bool FetchSigned(const std::string& relative, const Answer& answer) {
        // The signature lies beside the file: "catalogue.json" is checked with
        // "catalogue.json.minisig".
        const Answer signature = Fetch(relative + kSiteSignatureSuffix, kMaxSiteSignatureBytes);
        // A stop makes this request fail too; returning here keeps that from being published as an
        // unreachable site.
        if (stop) return false;
        // A site that answers but has no signature is refused, while a signature that couldn't be
        // fetched for another reason counts as unreachable. The 404 must be tested before the
        // general failure.
        if (signature.code == 404) {
            Refuse(relative + " is not signed (no " + relative + kSiteSignatureSuffix + ")");
            return false;
        }
        if (!signature.Ok()) {
            Unreachable(relative + kSiteSignatureSuffix + ": " + signature.error);
            return false;
        }
        if (auto problem =
                platform::MinisignSignatureProblem(answer.body, signature.body, setup.keys);
            !problem.empty()) {
            Refuse(relative + ": " + problem);
            return false;
        }
        return true;
    }

    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception. The name test leaves the saved catalogue and the images alone.
    void DeleteStaleTemporaries(const std::string& dir) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (platform::IsRandomFileName(e.path().filename().string())) {
                files.Delete(e.path().string());
            }
        }
    }

    // Null both for no saved file and for one that can't be used, so a damaged file only means
    // starting without a saved catalogue.
    nlohmann::json ReadSaved() {
        std::string text;
        const std::string path = Path(kSavedSiteCatalogue);
        if (!files.Exists(path)) return nullptr;
        try {
            if (!ReadFile(path, kMaxSavedBytes, text)) throw engine::IoError("cannot be read");
            engine::JsonReadOptions options;
            options.refuseDuplicateKeys = true;
            nlohmann::json saved = engine::ReadJsonText(text, options);
            // A missing "Site" is added as null by operator[] and gives an empty Url, so it is
            // refused here. Run relies on this when it reads "Site" from a const document, where
            // the key must exist.
            if (!saved.is_object() || !saved.contains("Addons") ||
                Text(saved["Site"], "Url").empty()) {
                throw engine::TemplateError("not a saved catalogue");
            }
            return saved;
        } catch (const engine::Error& e) {
            engine::Log::Error("The saved catalogue " + path + " is not used: " + e.what());
            return nullptr;
        }
    }

    // The image at the site path, stored by the hash of its bytes; its path in the data folder,
    // or empty after a line saying why not.
    std::string StoreImage(const std::string& sitePath, const nlohmann::json& known) {
        // `known` maps site paths to local paths from the last save. A path found there whose file
        // still exists is not fetched again.
        std::string local = known.is_object() ? Text(known, sitePath.c_str()) : std::string{};
        if (local.empty() || !files.Exists(Path(local))) {
            local.clear();
            const Answer image = Fetch(sitePath, kMaxSiteImageBytes);
            if (!image.Ok()) {
                engine::Log::Error("Catalogue image " + sitePath + " skipped: " + image.error);
                return {};
            }
            const std::string extension = ImageExtension(image.body);
            if (extension.empty()) {
                engine::Log::Error("Catalogue image " + sitePath + " skipped: not a PNG or JPEG");
                return {};
            }
            // Named by content, so two site paths with the same bytes share one file, and the
            // second write is left out.
            local =
                std::string(kSavedSiteImages) + "/" + platform::Sha256Hex(image.body) + extension;
            if (!files.Exists(Path(local))) ReplaceFileAtomically(files, Path(local), image.body);
        }
        // Also an image saved before: a run stopped between its write and its check leaves one.
        if (auto problem = engine::MediaCheck::CheckImage(Path(local)); !problem.empty()) {
            engine::Log::Error("Catalogue image " + sitePath + " skipped: " + problem);
            // Deleted so that the next run fetches it anew instead of finding the bad file under
            // its known path.
            files.Delete(Path(local));
            return {};
        }
        return local;
    }

    void Run(bool online) {
        try {
            // A failure here is only logged: the saved catalogue may still be readable, and
            // showing it needs no writing.
            files.CreateDirectories(Path(kSavedSiteImages));
            DeleteStaleTemporaries(Path(kSavedSiteFolder));
            DeleteStaleTemporaries(Path(kSavedSiteImages));
        } catch (const engine::Error& e) {
            engine::Log::Error("The site catalogue cannot be saved: " + std::string(e.what()));
        }
        const nlohmann::json saved = ReadSaved();
        // Published before the first request, so a page built while the site is slow already has
        // the saved catalogue. The check stays Pending, so WaitForAnswer goes on waiting.
        Publish(&saved, SiteCheck::Pending);
        if (!online) {
            Unreachable("offline");
            return;
        }
        const std::string base = SiteBaseUrl(setup.url);
        // The saved Url was written in SiteBaseUrl's form, so a url given with or without its last
        // '/' compares equal. For another site neither the headers nor the known images are used.
        const bool sameSite = !saved.is_null() && Text(saved["Site"], "Url") == base;
        Headers conditions;
        if (sameSite) {
            if (auto etag = Text(saved["Site"], "ETag"); !etag.empty()) {
                conditions.emplace_back("If-None-Match", etag);
            }
            if (auto since = Text(saved["Site"], "LastModified"); !since.empty()) {
                conditions.emplace_back("If-Modified-Since", since);
            }
        }
        Answer catalogue = Fetch(kSiteCatalogueFile, kMaxSiteCatalogueBytes, conditions);
        // Tested before Ok, since an aborted transfer says nothing about the site; the check stays
        // Pending.
        if (stop) return;
        if (!catalogue.Ok()) return Unreachable(catalogue.error);
        if (catalogue.code == 304) {
            // Without a saved catalogue of this site no conditions were sent, so there is nothing
            // that a 304 could confirm.
            if (!sameSite) return Unreachable("304 for a catalogue never saved");
            engine::Log::Info("Catalogue of " + setup.url + " unchanged");
            return Publish(nullptr, SiteCheck::Current);
        }
        // The signature comes first: the body is parsed only once it has been verified.
        if (!FetchSigned(kSiteCatalogueFile, catalogue)) return;
        SiteCatalogueDocument checked;
        try {
            checked = CheckSiteCatalogue(catalogue.body, kSiteCatalogueFile);
        } catch (const engine::TemplateError& e) {
            return Refuse(e.what());
        }
        for (const auto& line : checked.skipped)
            engine::Log::Error("Catalogue entry skipped: " + line);

        nlohmann::json strings = nlohmann::json::object();
        // One table that fails gives up the whole update, except for a 404. Names and entries are
        // therefore saved together or not at all.
        for (const auto& code : setup.localeCodes) {
            const std::string file = SiteStringsFile(code);
            Answer table = Fetch(file, kMaxSiteStringsBytes);
            if (stop) return;
            if (table.code == 404) continue;  // that language keeps the packaged names
            if (!table.Ok()) return Unreachable(file + ": " + table.error);
            if (!FetchSigned(file, table)) return;
            try {
                strings[code] = CheckSiteStrings(table.body, file);
            } catch (const engine::TemplateError& e) {
                return Refuse(e.what());
            }
        }

        const nlohmann::json known =
            sameSite ? saved.value("Images", nlohmann::json::object()) : nlohmann::json::object();
        nlohmann::json images = nlohmann::json::object();
        for (const auto& sitePath : checked.images) {
            if (stop) return;
            try {
                if (auto local = StoreImage(sitePath, known); !local.empty())
                    images[sitePath] = local;
            } catch (const engine::Error& e) {
                // StoreImage returns an empty path for an unusable image, which costs only that
                // image. An engine error, such as a failed write, ends the update instead.
                return Unreachable("image " + sitePath + " not saved: " + e.what());
            }
        }
        nlohmann::json addons = nlohmann::json::array();
        // Copied by value, because the site paths in the entry are replaced by local ones. An
        // entry without a usable icon is dropped, but a bad screenshot is only left out: of three
        // with one unusable, two stay.
        for (nlohmann::json entry : checked.addons) {
            const std::string icon = entry["Icon"].get<std::string>();
            if (!images.contains(icon)) {
                engine::Log::Error("Catalogue entry skipped: " + std::string(kSiteCatalogueFile) +
                                   " (entry '" + entry["Key"].get<std::string>() + "'): its icon " +
                                   icon + " is not usable");
                continue;
            }
            entry["Icon"] = images[icon];
            if (entry.contains("Screenshots")) {
                nlohmann::json shots = nlohmann::json::array();
                for (const auto& s : entry["Screenshots"]) {
                    if (images.contains(s.get<std::string>()))
                        shots.push_back(images[s.get<std::string>()]);
                }
                entry["Screenshots"] = std::move(shots);
            }
            addons.push_back(std::move(entry));
        }
        // "Url", "ETag" and "LastModified" are read back by the next run for its conditional
        // request, and "Images" as its known paths. "SavedAt" is the date shown in the note.
        nlohmann::json document = {{"Site",
                                    {{"Url", base},
                                     {"ETag", catalogue.etag},
                                     {"LastModified", catalogue.lastModified},
                                     {"SavedAt", Today()}}},
                                   {"Images", images},
                                   {"Strings", strings},
                                   {"Addons", std::move(addons)}};
        try {
            // Saved before it is published, so when writing fails the earlier catalogue stays both
            // on disk and in memory.
            ReplaceFileAtomically(files, Path(kSavedSiteCatalogue), document.dump(1));
        } catch (const engine::Error& e) {
            return Unreachable(std::string("the catalogue could not be saved: ") + e.what());
        }
        engine::Log::Info("Catalogue of " + setup.url +
                          " saved: " + std::to_string(document["Addons"].size()) + " entries");
        // Only after the new file is in place: a run that ends earlier leaves the old catalogue
        // with the images it names.
        DeleteUnusedImages(images);
        Publish(&document, SiteCheck::Updated);
    }

    void DeleteUnusedImages(const nlohmann::json& images) {
        std::set<std::string> used;
        // Iterating a json object gives its values, here the local paths. They are compared as
        // text with the folder's entries, so both sides are built with Path.
        for (const auto& local : images) used.insert(Path(local.get<std::string>()));
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Path(kSavedSiteImages), ec)) {
            if (!used.count(e.path().string())) files.Delete(e.path().string());
        }
    }
};

void ReplaceFileAtomically(platform::FileSystem& files, const std::string& path,
                           const std::string& text) {
    const std::string dir = files.DirectoryOf(path);
    // In the same folder, so that the replacement is a rename within one file system.
    const std::string temp = files.Join(dir, files.RandomFileName());
    try {
        files.WriteFile(temp, text);
        // Flushed before the rename, so the final name can't come to stand for unwritten data
        // after a crash. Flushing the folder afterwards makes the rename itself last.
        files.FsyncFile(temp);
        files.Replace(temp, path);
        files.FsyncDirectory(dir);
    } catch (...) {
        files.Delete(temp);
        throw;
    }
}

// setup is copied into setup_ before it is moved into Shared; this holds because shared_ is
// declared after setup_ in the class.
SiteCatalogueUpdater::SiteCatalogueUpdater(
    SiteCatalogueSetup setup, platform::WebRequestFactory& requests, platform::FileSystem& files,
    platform::Analytics& analytics, platform::Localization& localization,
    engine::AssetLibrary& assets, engine::Container& container,
    engine::MainThreadDispatcher* dispatcher)
    : setup_(setup),
      localization_(localization),
      assets_(assets),
      container_(container),
      shared_(std::make_shared<Shared>(std::move(setup), requests, files, analytics, dispatcher)) {}

// The join in Stop is needed here: destroying a std::thread that is still joinable ends the
// program.
SiteCatalogueUpdater::~SiteCatalogueUpdater() {
    Stop();
}

void SiteCatalogueUpdater::Start(bool online) {
    if (worker_.joinable()) throw engine::ArgumentError("The site catalogue is already asked for");
    // Captures Shared and not `this`, so the worker never touches the main thread's members.
    worker_ = std::thread([shared = shared_, online] {
        try {
            shared->Run(online);
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would end the program. Here it becomes an
            // Unreachable check, which also releases anyone waiting for an answer.
            engine::Log::Error("The site catalogue could not be updated: " + std::string(e.what()));
            shared->Publish(nullptr, SiteCheck::Unreachable);
        }
        shared->DeleteStaleParts();
        {
            // Needed besides the check: a stopped run may end while the check is still Pending,
            // and waiters must wake for that too.
            std::lock_guard lock(shared->mutex);
            shared->finished = true;
            shared->answered.notify_all();
        }
        // Wakes the loop, so a page waiting for the answer sees it.
        if (shared->dispatcher) shared->dispatcher->Post([] {});
    });
}

void SiteCatalogueUpdater::StartOnce(bool online) {
    // After Stop the worker is no longer joinable, so the stop flag is what prevents a new start.
    if (!worker_.joinable() && !shared_->stop) Start(online);
}

void SiteCatalogueUpdater::Stop() {
    // Set before the abort, so that once the transfer ends the worker sees the flag and starts no
    // further step. A second call finds nothing to join.
    shared_->stop = true;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->current) shared_->current->Abort();
        shared_->ended.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

SiteCheck SiteCatalogueUpdater::Check() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->check;
}

bool SiteCatalogueUpdater::WaitForAnswer(std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared_->mutex);
    // Returns the condition's value at the end: false only if the time ran out with the worker
    // still running and the check Pending.
    return shared_->answered.wait_for(
        lock, timeout, [&] { return shared_->finished || shared_->check != SiteCheck::Pending; });
}

void SiteCatalogueUpdater::Take() {
    nlohmann::json document;
    {
        std::lock_guard lock(shared_->mutex);
        // Does nothing when no newer document was published, so both callers can run it each time.
        if (shared_->documentVersion == takenVersion_) return;
        takenVersion_ = shared_->documentVersion;
        // Copied under the lock; the parsing below then runs without holding up the worker.
        document = shared_->document;
    }
    shown_.reset();
    shownSavedAt_.clear();
    platform::Localization::Overlay overlay;
    std::string baseUrl;
    if (document.is_object()) {
        try {
            if (!dataAssets_) {
                // Rooted at the data folder because the saved entries name their images relative
                // to it, such as "site/images/" and a file name. Made once and used for later
                // documents too.
                dataAssets_ =
                    std::make_unique<engine::AssetLibrary>(setup_.dataDir, assets_.Registry());
            }
            shown_ = AddonDataList::FromJson(document["Addons"], *dataAssets_, kSavedSiteCatalogue);
            shownSavedAt_ = Text(document["Site"], "SavedAt");
            baseUrl = Text(document["Site"], "Url");
            const nlohmann::json strings = document.value("Strings", nlohmann::json::object());
            for (auto table = strings.begin(); table != strings.end(); ++table) {
                if (!table->is_object()) continue;
                for (auto text = table->begin(); text != table->end(); ++text) {
                    if (text->is_string()) {
                        overlay[table.key()][kAddonDataTable][text.key()] =
                            text->get<std::string>();
                    }
                }
            }
        } catch (const engine::Error& e) {
            engine::Log::Error("The saved catalogue is not shown: " + std::string(e.what()));
            // Drops the list and the names together, so texts from the site don't appear over the
            // packaged catalogue.
            shown_.reset();
            overlay.clear();
        }
    }
    localization_.SetOverlay(std::move(overlay));
    auto* site = container_.TryResolve<CatalogueSite>();
    // The binding follows shown_: an existing CatalogueSite is updated in place, a missing one is
    // bound, and without a site's catalogue it is removed.
    if (shown_ && site) {
        site->baseUrl = baseUrl;
    } else if (shown_) {
        container_.Bind(std::make_shared<CatalogueSite>(CatalogueSite{baseUrl}));
    } else if (site) {
        container_.Unbind<CatalogueSite>();
    }
}

std::shared_ptr<AddonDataList> SiteCatalogueUpdater::CatalogueToShow() {
    Take();
    return shown_;
}

std::string SiteCatalogueUpdater::Note() {
    // Taken first, so that shown_ and the date belong to the newest document when the text is
    // chosen.
    Take();
    const SiteCheck check = Check();
    const platform::LocalizationArguments date{{"date", shownSavedAt_}};
    if (check == SiteCheck::Refused) {
        return shown_ ? localization_.Get(kNoteTable, "RefusedSaved", date)
                      : localization_.Get(kNoteTable, "RefusedPackaged");
    }
    // Without a saved catalogue an unreachable site gives no note, and neither does a check that
    // is Pending, Current or Updated.
    if (check == SiteCheck::Unreachable && shown_)
        return localization_.Get(kNoteTable, "Saved", date);
    return {};
}

}  // namespace app
