/*
 * Tells whether an installed file matches its catalogue entry without reading it on the main
 * thread. StateOf compares the file's stamp with a remembered record; when none fits, it queues a
 * hash job and gives a provisional answer. The worker hashes the file and posts TakeAnswers, which
 * stores the result, asks for a save and calls the listeners. One mutex guards what both threads
 * touch, while records, pending, unreadable and the listeners belong to the main thread. The
 * worker reads the record file before any job, and the destructor joins it before the shared state
 * goes.
 */
#include "catalogue/installed_addon_index.h"

#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon.h"
#include "catalogue/site_catalogue_updater.h"
#include "engine/dispatcher.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "platform/paths.h"
#include "platform/sha256.h"

namespace app {

const char* AddonVersionStateName(AddonVersionState state) {
    switch (state) {
        case AddonVersionState::NotInstalled:
            return "not installed";
        case AddonVersionState::UpToDate:
            return "up to date";
        case AddonVersionState::UpdateAvailable:
            return "update available";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

namespace {

struct Record {
    platform::FileStamp stamp;
    std::string sha256;
};

struct HashJob {
    std::string key;
    std::string path;
};

struct HashAnswer {
    std::string key;
    platform::FileStamp stamp;
    // "" when the file could not be read whole.
    std::string sha256;
};

// Compared with the whole first line, so changing this text makes every index file written before
// it be left aside and its files hashed again.
constexpr std::string_view kHeader = "installed-index 1";

// Takes only the plain decimal form that RecordsText writes: "0" and "120" pass, while "", "007"
// and "12x" fail, the last because parsing stops before the end. A minus sign gets through, so the
// caller has to check the range.
bool ReadNumber(std::string_view text, std::int64_t& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// The records of the index file's text: a header line, then one line a file,
// "<sha256> <size> <modifiedNs> <fileKey>". Throws engine::Error naming the first line that is
// wrong: a damaged file is left aside whole.
std::map<std::string, Record> ParseRecords(std::string_view text) {
    std::map<std::string, Record> records;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // RecordsText ends each line with a newline, so text without a final one was cut short,
        // and a shortened key could otherwise pass as a whole one.
        if (end == std::string_view::npos) throw engine::Error("the last line is cut");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::string where = "line " + std::to_string(++lineNumber);
        if (lineNumber == 1) {
            if (line != kHeader)
                throw engine::Error(where + " is not '" + std::string(kHeader) + "'");
            continue;
        }
        if (records.size() >= InstalledAddonIndex::kMaxRecords)
            throw engine::Error("too many files");
        // Finds the first three spaces, a failed search carrying npos on to c. In "ab 12 34 my
        // file.zip" they are at 2, 5 and 8, so the key is "my file.zip": it is the last field
        // because it may hold spaces itself.
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        const std::size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
        if (c == std::string_view::npos) throw engine::Error(where + " has too few fields");
        const std::string sha(line.substr(0, a));
        std::int64_t size = 0;
        std::int64_t modified = 0;
        const std::string key(line.substr(c + 1));
        if (!platform::IsSha256Hex(sha)) throw engine::Error(where + ": not a SHA-256");
        if (!ReadNumber(line.substr(a + 1, b - a - 1), size) || size < 0) {
            throw engine::Error(where + ": not a size");
        }
        std::string_view time = line.substr(b + 1, c - b - 1);
        // The sign is taken off first so that ReadNumber's leading-zero rule sees the digits:
        // "-05" is refused just as "05" is. Times before the clock's epoch are negative, hence the
        // sign.
        const bool negative = !time.empty() && time[0] == '-';
        if (negative) time.remove_prefix(1);
        if (!ReadNumber(time, modified)) throw engine::Error(where + ": not a time");
        if (const std::string problem = FileKeyProblem(key); !problem.empty()) {
            throw engine::Error(where + ": " + problem);
        }
        // RecordsText leaves such keys out, so a line with one was not written by it.
        if (key.find('\r') != std::string::npos) throw engine::Error(where + ": a carriage return");
        const Record record{{static_cast<std::uint64_t>(size), negative ? -modified : modified},
                            sha};
        if (!records.emplace(key, record).second) throw engine::Error(where + ": a file again");
    }
    if (lineNumber == 0) throw engine::Error("empty");
    return records;
}

// The map's order makes the text depend only on the records, not on the order in which they were
// learnt.
std::string RecordsText(const std::map<std::string, Record>& records) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, r] : records) {
        // A key that would break its line is not remembered; its file is hashed each run.
        if (key.find_first_of("\r\n") != std::string::npos) continue;
        text += r.sha256 + ' ' + std::to_string(r.stamp.size) + ' ' +
                std::to_string(r.stamp.modifiedNs) + ' ' + key + '\n';
    }
    return text;
}

}  // namespace

// All the state, held through a shared_ptr so that a task posted to the main thread can keep a
// weak reference and find out whether the index still exists.
struct InstalledAddonIndex::Shared {
    Shared(platform::FileSystem& f, std::string dir, engine::MainThreadDispatcher* d)
        : files(f), dataDir(std::move(dir)), dispatcher(d) {}

    platform::FileSystem& files;
    const std::string dataDir;
    engine::MainThreadDispatcher* const dispatcher;
    // For what is posted to the main thread, which may run after the index is gone.
    std::weak_ptr<Shared> self;

    // Main thread only.
    std::map<std::string, Record> records;
    // Keys handed to the worker and not yet answered. They keep StateOf from queueing a file
    // twice, and TakeAnswers saves once this is empty.
    std::set<std::string> pending;
    // Files that could not be read whole, as they were then: not asked about again until they
    // change.
    std::map<std::string, platform::FileStamp> unreadable;
    std::map<ListenerId, std::function<void()>> listeners;
    // Counts up and is not wound back, so an old id does not come to mean a newer listener.
    ListenerId nextListener = 1;
    // Set by Save under the mutex, so that repeated failures are logged once.
    bool saveFailedLogged = false;

    bool recordsTaken = false;

    // Shared with the worker.
    std::map<std::string, Record> loadedRecords;
    bool loaded = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<HashJob> jobs;
    std::vector<HashAnswer> answers;
    // Only the newest text is kept: each one holds all the records, so a later request may replace
    // one not yet written.
    std::optional<std::string> saveText;
    bool stop = false;
    std::thread worker;

    std::string PathOf(const std::string& key) const { return files.Join(dataDir, key); }
    std::string IndexPath() const { return files.Join(dataDir, kFileName); }

    // Worker: the records of the index file, none when it is missing or unusable.
    std::map<std::string, Record> ReadRecords() const {
        const std::string path = IndexPath();
        // A folder in the file's place does not count as a missing file; it goes on to the read
        // below.
        if (!files.Exists(path) && !files.DirectoryExists(path)) return {};
        try {
            std::string text;
            files.ReadPieces(path, kMaxFileBytes, [&text](std::string_view piece) {
                text.append(piece.data(), piece.size());
            });
            return ParseRecords(text);
        } catch (const std::exception& e) {
            // Only a cache: the files are hashed again as they are asked about.
            engine::Log::Error("The installed add-on index " + path +
                               " is left aside: " + e.what());
            return {};
        }
    }

    // Main thread: the records, once the worker has read them (at once after the start).
    void TakeLoaded() {
        // Each method that uses the records has to call this first. TakeAnswers need not: an
        // answer exists only after StateOf has asked, and StateOf begins here. The flag keeps a
        // later call from moving the emptied map over the live one.
        if (recordsTaken) return;
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return loaded; });
        records = std::move(loadedRecords);
        recordsTaken = true;
    }

    void Ask(std::vector<HashJob> more, std::optional<std::string> save) {
        std::lock_guard lock(mutex);
        for (auto& job : more) jobs.push_back(std::move(job));
        if (save) saveText = std::move(save);
        wake.notify_all();
    }

    void Run() {
        // Read before the mutex is taken, as nothing is shared yet. The flag is then set even when
        // the read gave no records, or TakeLoaded would wait for ever.
        std::map<std::string, Record> read = ReadRecords();
        std::unique_lock lock(mutex);
        loadedRecords = std::move(read);
        loaded = true;
        wake.notify_all();
        while (true) {
            // Stop is tested first, so queued hashes are dropped at shutdown and a waiting save is
            // left to the destructor. Jobs go before saves, so a save waits until the queue is
            // empty.
            wake.wait(lock, [this] { return stop || !jobs.empty() || saveText; });
            if (stop) return;
            if (!jobs.empty()) {
                HashJob job = std::move(jobs.front());
                jobs.erase(jobs.begin());
                // The mutex is let go while the file is read, or a large file would hold up the
                // main thread in Ask.
                lock.unlock();
                HashAnswer answer = Hash(job);
                lock.lock();
                answers.push_back(std::move(answer));
                if (dispatcher) {
                    dispatcher->Post([weak = self] {
                        if (auto shared = weak.lock()) shared->TakeAnswers();
                    });
                }
                continue;
            }
            std::string text = std::move(*saveText);
            saveText.reset();
            // Save locks this same mutex when it fails, and a std::mutex cannot be taken twice by
            // one thread, so it must be free here.
            lock.unlock();
            Save(text);
            lock.lock();
        }
    }

    // An empty hash stands for a file that was absent, unreadable or changed during the read. The
    // stamp is taken before reading: had it been taken only afterwards, old content could be
    // recorded under the new stamp.
    HashAnswer Hash(const HashJob& job) const {
        HashAnswer answer{job.key, {}, {}};
        const auto before = files.Stamp(job.path);
        if (!before) return answer;
        answer.stamp = *before;
        try {
            platform::Sha256 hash;
            files.ReadPieces(
                job.path, static_cast<std::uint64_t>(kMaxAddonFileBytes),
                [&hash](std::string_view piece) { hash.Update(piece.data(), piece.size()); });
            // A file that changed while it was read is asked about again.
            if (files.Stamp(job.path) == before) answer.sha256 = hash.HexDigest();
        } catch (const std::exception& e) {
            engine::Log::Error("Could not hash the installed file " + job.path + ": " + e.what());
        }
        return answer;
    }

    void Save(const std::string& text) {
        try {
            ReplaceFileAtomically(files, IndexPath(), text);
        } catch (const std::exception& e) {
            // A read-only data folder keeps the answers for this run only.
            std::lock_guard lock(mutex);
            if (!saveFailedLogged) {
                engine::Log::Error("The installed add-on index could not be saved: " +
                                   std::string(e.what()));
            }
            saveFailedLogged = true;
        }
    }

    // Main thread.
    void TakeAnswers() {
        std::vector<HashAnswer> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(answers);
        }
        // Each answer posts its own call. The first to run takes all that are there, and the
        // others stop here without disturbing the listeners.
        if (taken.empty()) return;
        bool changed = false;
        for (HashAnswer& a : taken) {
            // Taken out even if the answer is dropped below, so that the next StateOf can queue
            // the file again.
            pending.erase(a.key);
            changed = true;
            // The file changed or went away since it was hashed, so the answer describes something
            // no longer there.
            if (files.Stamp(PathOf(a.key)) != a.stamp) continue;
            if (a.sha256.empty()) {
                // Remembered with its stamp; without this, every StateOf would queue the same
                // failing read again.
                unreadable[a.key] = a.stamp;
                continue;
            }
            unreadable.erase(a.key);
            records[a.key] = Record{a.stamp, std::move(a.sha256)};
        }
        if (!changed) return;
        // Saved once the last one is in, not once per file.
        if (pending.empty()) Ask({}, RecordsText(records));
        Notify();
    }

    void Notify() {
        // Called from a copy, so a listener may add or remove listeners without upsetting the
        // loop. One removed during the round is still called in it.
        std::vector<std::function<void()>> calls;
        for (const auto& [id, listener] : listeners) calls.push_back(listener);
        for (const auto& call : calls) call();
    }
};

InstalledAddonIndex::InstalledAddonIndex(platform::FileSystem& files, const platform::Paths& paths,
                                         engine::MainThreadDispatcher* dispatcher)
    : _shared(std::make_shared<Shared>(files, paths.DataDir(), dispatcher)) {
    // Set before the thread starts, because the worker copies it for each post.
    _shared->self = _shared;
    // The record file is read beside the start, not before its first frame.
    _shared->worker = std::thread([shared = _shared.get()] { shared->Run(); });
}

InstalledAddonIndex::~InstalledAddonIndex() {
    {
        // Changed under the mutex so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep. The join then waits for a hash or save in progress, and
        // afterwards saveText can be read without a lock.
        std::lock_guard lock(_shared->mutex);
        _shared->stop = true;
        _shared->wake.notify_all();
    }
    if (_shared->worker.joinable()) _shared->worker.join();
    // A save asked for and not yet written is written now: it is small.
    if (_shared->saveText) _shared->Save(*_shared->saveText);
}

std::string InstalledAddonIndex::FilePath() const {
    return _shared->IndexPath();
}

AddonVersionState InstalledAddonIndex::StateOf(const AddonData& addon) {
    Shared& s = *_shared;
    s.TakeLoaded();
    if (!FileKeyProblem(addon.FileKey).empty()) return AddonVersionState::NotInstalled;
    const std::string path = s.PathOf(addon.FileKey);
    const auto stamp = s.files.Stamp(path);
    if (!stamp) return AddonVersionState::NotInstalled;
    if (!addon.HasChecksum()) return AddonVersionState::UpToDate;
    const auto record = s.records.find(addon.FileKey);
    // The hash is trusted only while size and time both match. As it is compared with the entry on
    // each call, a new catalogue checksum turns the answer to UpdateAvailable without another read
    // of the file.
    if (record != s.records.end() && record->second.stamp == *stamp) {
        return record->second.sha256 == addon.Sha256 ? AddonVersionState::UpToDate
                                                     : AddonVersionState::UpdateAvailable;
    }
    if (const auto bad = s.unreadable.find(addon.FileKey);
        bad != s.unreadable.end() && bad->second == *stamp) {
        return AddonVersionState::UpToDate;
    }
    // The insert succeeds only for a key not yet waiting, so asking on every frame queues one job.
    if (s.pending.insert(addon.FileKey).second) s.Ask({{addon.FileKey, path}}, std::nullopt);
    return AddonVersionState::UpToDate;
}

void InstalledAddonIndex::Remember(const AddonData& addon) {
    Shared& s = *_shared;
    s.TakeLoaded();
    if (!addon.HasChecksum() || !FileKeyProblem(addon.FileKey).empty()) return;
    const auto stamp = s.files.Stamp(s.PathOf(addon.FileKey));
    if (!stamp) return;
    // Replaces the record of the file that was there before. A hash of that older file still on
    // its way is dropped by TakeAnswers if its stamp no longer matches.
    s.records[addon.FileKey] = Record{*stamp, addon.Sha256};
    s.Ask({}, RecordsText(s.records));
    s.Notify();
}

bool InstalledAddonIndex::Checking() const {
    return !_shared->pending.empty();
}

void InstalledAddonIndex::Poll() {
    _shared->TakeAnswers();
}

InstalledAddonIndex::ListenerId InstalledAddonIndex::AddChangedListener(
    std::function<void()> listener) {
    const ListenerId id = _shared->nextListener++;
    _shared->listeners[id] = std::move(listener);
    return id;
}

void InstalledAddonIndex::RemoveChangedListener(ListenerId id) {
    _shared->listeners.erase(id);
}

AddonVersionState VersionStateOf(InstalledAddonIndex* index, const platform::Paths& paths,
                                 const platform::FileSystem& files, const AddonData& addon) {
    if (index) return index->StateOf(addon);
    // Presence alone cannot show a difference in content, so UpdateAvailable is not given on this
    // path.
    return IsAddonInstalled(paths, files, addon) ? AddonVersionState::UpToDate
                                                 : AddonVersionState::NotInstalled;
}

}  // namespace app
