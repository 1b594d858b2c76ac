// The installed files' index: which state each entry is in (absent, up to date, update
// available), what happens when its record no longer fits the file (size or time changed, a
// file changed behind the app's back), when the record file is damaged, oversize or not a
// regular file, and that a fitting record answers without reading the file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon_index.h"
#include "engine/dispatcher.h"
#include "platform/sha256.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_paths.h"

namespace app::testing {
namespace {

constexpr const char* kFile = "/data/addons/caves.zip";
constexpr const char* kIndex = "/data/installed-index.json";

std::string Sha(const std::string& bytes) {
    platform::Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.HexDigest();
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
    fs->AddFile(kIndex, nlohmann::json{{"format", 1},
                                       {"files",
                                        {{"addons/caves.zip",
                                          {{"size", stamp.size},
                                           {"modifiedNs", stamp.modifiedNs},
                                           {"sha256", Sha("v2 bytes")}}}}}}
                            .dump());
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
    const auto record = [&](const nlohmann::json& fields) {
        return nlohmann::json{{"format", 1}, {"files", {{"addons/caves.zip", fields}}}}.dump();
    };
    struct Case {
        const char* name;
        std::function<void(fakes::FakeFileSystem&, const platform::FileStamp&)> write;
    };
    const Case cases[] = {
        {"not JSON", [](auto& f, auto&) { f.AddFile(kIndex, "{\"format\": 1, \"files\": {"); }},
        {"a list", [](auto& f, auto&) { f.AddFile(kIndex, "[]"); }},
        {"another format",
         [&](auto& f, const auto& s) {
             f.AddFile(kIndex,
                       nlohmann::json{
                           {"format", 2},
                           {"files",
                            {{"addons/caves.zip",
                              {{"size", s.size}, {"modifiedNs", s.modifiedNs}, {"sha256", sha}}}}}}
                           .dump());
         }},
        {"not a SHA-256",
         [&](auto& f, const auto& s) {
             f.AddFile(kIndex,
                       record({{"size", s.size}, {"modifiedNs", s.modifiedNs}, {"sha256", "ABC"}}));
         }},
        {"a negative size",
         [&](auto& f, const auto& s) {
             f.AddFile(kIndex,
                       record({{"size", -1}, {"modifiedNs", s.modifiedNs}, {"sha256", sha}}));
         }},
        {"a key that leaves the folder",
         [&](auto& f, const auto& s) {
             f.AddFile(kIndex,
                       nlohmann::json{
                           {"format", 1},
                           {"files",
                            {{"../caves.zip",
                              {{"size", s.size}, {"modifiedNs", s.modifiedNs}, {"sha256", sha}}},
                             {"addons/caves.zip",
                              {{"size", s.size}, {"modifiedNs", s.modifiedNs}, {"sha256", sha}}}}}}
                           .dump());
         }},
        {"oversize",
         [&](auto& f, const auto& s) {
             std::string text =
                 record({{"size", s.size}, {"modifiedNs", s.modifiedNs}, {"sha256", sha}});
             text.insert(text.size() - 1, std::string(InstalledAddonIndex::kMaxFileBytes, ' '));
             f.AddFile(kIndex, text);
         }},
        {"a folder", [](auto& f, auto&) { f.AddDirectory(kIndex); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        fs->AddFile(kFile, "v1 bytes");
        // Each record, were it believed, would say v2 and so "up to date" for a v2 catalogue.
        c.write(*fs, *fs->Stamp(kFile));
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
    const auto doc = nlohmann::json::parse(*text);
    EXPECT_EQ(doc["files"]["addons/caves.zip"]["sha256"], Sha("v1 bytes"));
    EXPECT_EQ(doc["files"]["addons/caves.zip"]["size"], 8);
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
