#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/file_system.h"

namespace engine {
class MainThreadDispatcher;
}  // namespace engine

namespace platform {
class Paths;
}  // namespace platform

namespace app {

struct AddonData;

// How an entry's installed file compares with the catalogue's.
enum class AddonVersionState {
    NotInstalled,
    // The file's SHA-256 is the catalogue's, or the entry names none, or it is not known yet.
    UpToDate,
    UpdateAvailable,
};

const char* AddonVersionStateName(AddonVersionState state);

// Remembers the SHA-256 of each installed add-on file against its size and modification
// time, in a small file of the data folder, so a state is known without reading the file.
// The files stay the truth: a file whose size or time no longer match is hashed again on a
// worker thread, and the listeners hear (on the main thread) when its answer is known. The
// record file is read once, on the worker as the index is made (the first question waits for
// it); a missing, damaged or oversize one is left aside and the files are hashed again as they
// are asked about.
class InstalledAddonIndex {
  public:
    static constexpr const char* kFileName = "installed-index.txt";
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxRecords = 20000;

    // Without a dispatcher the answers are taken in by Poll.
    InstalledAddonIndex(platform::FileSystem& files, const platform::Paths& paths,
                        engine::MainThreadDispatcher* dispatcher);
    ~InstalledAddonIndex();
    InstalledAddonIndex(const InstalledAddonIndex&) = delete;
    InstalledAddonIndex& operator=(const InstalledAddonIndex&) = delete;

    // Main thread. Never reads the file: a stale record asks the worker and answers UpToDate
    // (the file is there) until the worker's answer is in.
    AddonVersionState StateOf(const AddonData& addon);
    // The file at the entry's place was just written and checked against the entry, so its
    // hash is the entry's; recorded without reading it.
    void Remember(const AddonData& addon);
    // True while some file waits for its hash.
    bool Checking() const;
    // Takes in the worker's answers now (tests, and runs without a dispatcher).
    void Poll();

    using ListenerId = int;
    ListenerId AddChangedListener(std::function<void()> listener);
    void RemoveChangedListener(ListenerId id);

    // The record file's path.
    std::string FilePath() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> _shared;
};

// The version state of `addon` through the index when one is given, else from the file's
// presence alone (an entry with a file counts as up to date).
AddonVersionState VersionStateOf(InstalledAddonIndex* index, const platform::Paths& paths,
                                 const platform::FileSystem& files, const AddonData& addon);

}  // namespace app
