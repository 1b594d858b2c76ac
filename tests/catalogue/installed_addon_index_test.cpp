// The installed files' index: which state each entry is in (absent, up to date, update
// available), what happens when its record no longer fits the file (size or time changed, a
// file changed behind the app's back), when the record file is damaged, oversize or not a
// regular file, and that a fitting record answers without reading the file.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon_index.h"
#include "engine/dispatcher.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_paths.h"
#include "support/sha256_of.h"

namespace app::testing {
namespace {

constexpr const char* kFile = "/data/addons/caves.zip";
constexpr const char* kIndex = "/data/installed-index.txt";

std::string Sha(const std::string& bytes) {
    return testing_support::Sha256Of(bytes);
}

// An index file's text with one record a line.
std::string IndexText(const std::vector<std::string>& records) {
    std::string text = "installed-index 1\n";
    for (const auto& r : records) text += r + "\n";
    return text;
}

std::string Line(const std::string& sha, const platform::FileStamp& stamp,
                 const std::string& key = "addons/caves.zip") {
    return sha + " " + std::to_string(stamp.size) + " " + std::to_string(stamp.modifiedNs) + " " +
           key;
}

AddonData Entry(const std::string& catalogueBytes) {
    AddonData a;
    a.Key = "caves";
    a.FileKey = "addons/caves.zip";
    a.Sha256 = Sha(catalogueBytes);
    a.Size = static_cast<std::int64_t>(catalogueBytes.size());
    return a;
}

class InstalledAddonIndexTest : public ::testing::Test {
  protected:
    std::unique_ptr<InstalledAddonIndex> Open() {
        return std::make_unique<InstalledAddonIndex>(*fs, paths, &dispatcher);
    }

    // Runs what the worker posted until no file waits for its hash (wall clock, generous).
    void Settle(InstalledAddonIndex& index) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (index.Checking() && std::chrono::steady_clock::now() < deadline) {
            dispatcher.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(index.Checking()) << "the worker never answered";
    }

    // The state once every hash asked for is in.
    AddonVersionState Settled(InstalledAddonIndex& index, const AddonData& addon) {
        index.StateOf(addon);
        Settle(index);
        return index.StateOf(addon);
    }

    // A fresh, empty file system.
    void Reset() { fs = std::make_unique<fakes::FakeFileSystem>(); }

    std::unique_ptr<fakes::FakeFileSystem> fs = std::make_unique<fakes::FakeFileSystem>();
    fakes::FakePaths paths{"/assets", "/data"};
    engine::MainThreadDispatcher dispatcher;
};

using S = AddonVersionState;

TEST_F(InstalledAddonIndexTest, StateFollowsTheFileAgainstTheCatalogue) {
    struct Case {
        const char* name;
        const char* onDisk;  // nullptr: no file
        const char* inCatalogue;
        S expected;
    };
    const Case cases[] = {
        {"absent", nullptr, "v1", S::NotInstalled},
        {"same bytes", "v1 bytes", "v1 bytes", S::UpToDate},
        {"other bytes of the same size", "v1 bytes", "v2 bytes", S::UpdateAvailable},
        {"shorter file", "v1", "v1 bytes", S::UpdateAvailable},
        {"empty file", "", "v1", S::UpdateAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.onDisk) fs->AddFile(kFile, c.onDisk);
        auto index = Open();
        EXPECT_EQ(Settled(*index, Entry(c.inCatalogue)), c.expected);
    }
}

TEST_F(InstalledAddonIndexTest, AnEntryWithoutAChecksumIsUpToDateAndNeverHashed) {
    fs->AddFile(kFile, "anything");
    auto index = Open();
    AddonData addon = Entry("other");
    addon.Sha256.clear();
    addon.Size = -1;
    EXPECT_EQ(index->StateOf(addon), S::UpToDate);
    EXPECT_FALSE(index->Checking());
}

TEST_F(InstalledAddonIndexTest, AHashIsRememberedAcrossRunsAndAFittingRecordAnswersAtOnce) {
    fs->AddFile(kFile, "v1 bytes");
    {
        auto index = Open();
        EXPECT_EQ(Settled(*index, Entry("v2 bytes")), S::UpdateAvailable);
    }
    ASSERT_TRUE(fs->Content(kIndex).has_value());
    // The next start answers from the record: nothing is hashed.
    auto index = Open();
    EXPECT_EQ(index->StateOf(Entry("v2 bytes")), S::UpdateAvailable);
    EXPECT_FALSE(index->Checking());
    EXPECT_EQ(index->StateOf(Entry("v1 bytes")), S::UpToDate);
    EXPECT_FALSE(index->Checking());
}

TEST_F(InstalledAddonIndexTest, ARecordIsBelievedWhileSizeAndTimeFit) {
    // The record says v2 for the file that holds v1: with a fitting stamp the index does not
    // read the file, which is what keeps the start from hashing.
    fs->AddFile(kFile, "v1 bytes");
    const auto stamp = *fs->Stamp(kFile);
    fs->AddFile(kIndex, IndexText({Line(Sha("v2 bytes"), stamp)}));
    auto index = Open();
    EXPECT_EQ(index->StateOf(Entry("v2 bytes")), S::UpToDate);
    EXPECT_FALSE(index->Checking());
}

TEST_F(InstalledAddonIndexTest, AStaleRecordIsHashedAgainAndTheListenersHear) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeFileSystem&)> change;
        S expected;
    };
    const Case cases[] = {
        {"size changed", [](auto& f) { f.AddFile(kFile, "v1 bytes and more"); },
         S::UpdateAvailable},
        {"time changed, same bytes", [](auto& f) { f.AddFile(kFile, "v1 bytes"); }, S::UpToDate},
        {"changed behind the app's back, same size", [](auto& f) { f.AddFile(kFile, "v1 bytez"); },
         S::UpdateAvailable},
        {"removed", [](auto& f) { f.Delete(kFile); }, S::NotInstalled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        fs->AddFile(kFile, "v1 bytes");
        auto index = Open();
        const AddonData addon = Entry("v1 bytes");
        ASSERT_EQ(Settled(*index, addon), S::UpToDate);
        int heard = 0;
        index->AddChangedListener([&heard] { ++heard; });
        c.change(*fs);
        const S meanwhile = index->StateOf(addon);
        if (c.expected == S::NotInstalled) {
            EXPECT_EQ(meanwhile, S::NotInstalled);
            continue;
        }
        // Until the worker has read the file again, it counts as there.
        EXPECT_EQ(meanwhile, S::UpToDate);
        EXPECT_TRUE(index->Checking());
        Settle(*index);
        EXPECT_GE(heard, 1);
        EXPECT_EQ(index->StateOf(addon), c.expected);
        EXPECT_FALSE(index->Checking());
    }
}

TEST_F(InstalledAddonIndexTest, ADamagedRecordFileIsLeftAsideAndTheFilesAreHashedAgain) {
    const std::string sha = Sha("v2 bytes");
    using Stamp = platform::FileStamp;
    struct Case {
        const char* name;
        std::function<std::string(const Stamp&)> text;  // nullptr: a folder in its place
    };
    const Case cases[] = {
        {"empty", [](const Stamp&) { return std::string(); }},
        {"another header",
         [&](const Stamp& s) { return "installed-index 2\n" + Line(sha, s) + "\n"; }},
        {"a cut last line",
         [&](const Stamp& s) {
             const std::string t = IndexText({Line(sha, s)});
             return t.substr(0, t.size() - 1);
         }},
        {"not a SHA-256", [&](const Stamp& s) { return IndexText({Line("ABC", s)}); }},
        {"an upper-case SHA-256",
         [&](const Stamp& s) {
             std::string upper = sha;
             for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
             return IndexText({Line(upper, s)});
         }},
        {"a negative size",
         [&](const Stamp& s) {
             return IndexText({sha + " -1 " + std::to_string(s.modifiedNs) + " addons/caves.zip"});
         }},
        {"a size with a sign",
         [&](const Stamp& s) {
             return IndexText({sha + " +" + std::to_string(s.size) + " " +
                               std::to_string(s.modifiedNs) + " addons/caves.zip"});
         }},
        {"too few fields",
         [&](const Stamp& s) { return IndexText({sha + " " + std::to_string(s.size)}); }},
        {"a key that leaves the folder",
         [&](const Stamp& s) {
             return IndexText({Line(sha, s, "../caves.zip"), Line(sha, s)});
         }},
        {"a file twice",
         [&](const Stamp& s) {
             return IndexText({Line(sha, s), Line(sha, s)});
         }},
        {"oversize",
         [&](const Stamp& s) {
             return IndexText({Line(sha, s)}) +
                    std::string(InstalledAddonIndex::kMaxFileBytes, '\n');
         }},
        {"a folder", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        fs->AddFile(kFile, "v1 bytes");
        // Each record, were it believed, would say v2 and so "up to date" for a v2 catalogue.
        if (c.text) {
            fs->AddFile(kIndex, c.text(*fs->Stamp(kFile)));
        } else {
            fs->AddDirectory(kIndex);
        }
        auto index = Open();
        EXPECT_EQ(index->StateOf(Entry("v2 bytes")), S::UpToDate);
        EXPECT_TRUE(index->Checking()) << "the damaged record was believed";
        Settle(*index);
        EXPECT_EQ(index->StateOf(Entry("v2 bytes")), S::UpdateAvailable);
    }
}

TEST_F(InstalledAddonIndexTest, TheRecordFileIsReplacedInOneRenameAndReadsBack) {
    fs->AddFile(kFile, "v1 bytes");
    auto index = Open();
    ASSERT_EQ(Settled(*index, Entry("v1 bytes")), S::UpToDate);
    index.reset();  // a save asked for is written by then
    const auto text = fs->Content(kIndex);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, IndexText({Line(Sha("v1 bytes"), *fs->Stamp(kFile))}));
    bool replaced = false;
    for (const auto& call : fs->Calls()) {
        if (call.rfind("Replace", 0) == 0 && call.find(kIndex) != std::string::npos)
            replaced = true;
    }
    EXPECT_TRUE(replaced);
    // Nothing but the add-on and the record is left in the data folder.
    EXPECT_EQ(fs->FilesIn("/data"), std::vector<std::string>{kIndex});
}

TEST_F(InstalledAddonIndexTest, RememberRecordsAWrittenFileWithoutReadingIt) {
    fs->AddFile(kFile, "v2 bytes");
    auto index = Open();
    int heard = 0;
    index->AddChangedListener([&heard] { ++heard; });
    index->Remember(Entry("v2 bytes"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(index->StateOf(Entry("v2 bytes")), S::UpToDate);
    EXPECT_FALSE(index->Checking());
    EXPECT_EQ(index->StateOf(Entry("v3 bytes")), S::UpdateAvailable);
}

}  // namespace
}  // namespace app::testing
