/*
 * Drives the raw loader frame by frame against a fake file system and scripted web requests. A
 * test scripts the response, starts a load, steps frames until the task is done, and then looks at
 * the status or error, the files left and the recorded calls. A good transfer goes from the
 * request into a temp file, then through a file sync, a rename or replace, and a directory sync.
 * The tests break this path at each stage and expect that the target is either complete or as it
 * was before, and that no temp file stays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/errors.h"
#include "loading/web_request_raw_loader.h"
#include "loading_test_support.h"

namespace app::testing {
namespace {

using fakes::FakeFileSystem;
using fakes::FakeResponse;
using platform::WebRequestState;

constexpr const char* kPackSource = "/assets/pack.bin";
constexpr const char* kPackTarget = "/data/pack.bin";

class RawLoaderTest : public LoadingTest {
  protected:
    // The listener is added before any load because the first poll, and so the first progress
    // value, already happens inside the Load call.
    void SetUp() override {
        fileSystem.AddDirectory("/data");
        loader.AddOnProgressUpdate([this](float p) { progress.push_back(p); });
    }

    // The returned task has already run up to its first wait. Without one, as with an existing
    // target or an early failure, it is done on return.
    engine::Task<LoadStatus> Load(const std::string& target = kPackTarget, bool overwrite = false,
                                  engine::CancellationToken token = {}) {
        return loader.Load(kPackSource, target, overwrite, token);
    }

    // The index of the first call that starts with `prefix`, or -1.
    int CallIndex(const std::string& prefix) const {
        const auto calls = fileSystem.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test that does not search the rest of the string.
            if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    // Uses the file system and requests of the base fixture, which are built before it and
    // destroyed after it. The engine is shut down in TearDown, before the loader and the progress
    // list go.
    WebRequestRawLoader loader{fileSystem, requests};
    std::vector<float> progress;
};

// An existing target counts as loaded: the answer is a status with code 200 and no error, given
// before any folder, temp file or request is made.
TEST_F(RawLoaderTest, ExistingTargetWithoutOverwriteAnswersAtOnce) {
    fileSystem.AddFile(kPackTarget, "old");
    // Drops the calls of the setup, so that CallIndex sees only what the load does.
    fileSystem.ClearCalls();

    auto task = Load();

    ASSERT_TRUE(task.IsDone()) << "no frame is needed";
    const LoadStatus status = task.Result();
    EXPECT_EQ(status.ResponseCode(), 200);
    EXPECT_FALSE(status.Error().has_value());
    EXPECT_EQ(status.UrlToFile(), kPackSource);
    EXPECT_TRUE(requests.Requests().empty());
    EXPECT_EQ(CallIndex("CreateDirectories"), -1);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(fileSystem.Content(kPackTarget), "old");
}

// The scripted 0.5 keeps the request running past its first poll, which gives the test a moment to
// see the old content. With overwrite the loader uses Replace, so there is no time at which the
// target is missing.
TEST_F(RawLoaderTest, OverwriteKeepsTheOldFileUntilTheNewOneReplacesIt) {
    fileSystem.AddFile(kPackTarget, "old");
    requests.Respond(kPackSource, FakeResponse::Ok("new", {0.5f}));
    fileSystem.ClearCalls();

    auto task = Load(kPackTarget, true);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "old") << "kept while the copy runs";
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result().ResponseCode(), 200);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "new");
    EXPECT_EQ(CallIndex("Delete /data/pack.bin"), -1) << "never deleted, replaced in one step";
    EXPECT_GE(CallIndex("Replace"), 0);
    EXPECT_TRUE(TempFiles().empty());
}

// The old file is given up only at the final replace, which a 404 does not reach.
TEST_F(RawLoaderTest, OverwriteThenFailingRequestKeepsTheOldFile) {
    fileSystem.AddFile(kPackTarget, "old");
    requests.Respond(kPackSource, FakeResponse::NotFound());

    auto task = Load(kPackTarget, true);
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result().ResponseCode(), 404);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "old");
    EXPECT_TRUE(TempFiles().empty());
}

// The temp name is the random name plus ".temp", here random1.tmp.temp, in the folder of the
// target. Staying in one folder keeps the last step a plain rename within one file system, and it
// is why the folder must exist before the request opens its file.
TEST_F(RawLoaderTest, CreatesMissingDirectoriesBeforeTheRequest) {
    const std::string target = "/data/a/b/c/pack.bin";
    requests.Respond(kPackSource, FakeResponse::Ok("body"));

    auto task = Load(target);
    ASSERT_TRUE(RunUntilDone(task));

    ASSERT_NE(CallIndex("CreateDirectories /data/a/b/c"), -1);
    EXPECT_TRUE(fileSystem.DirectoryExists("/data/a/b/c"));
    EXPECT_EQ(requests.Last()->sinkPath, "/data/a/b/c/random1.tmp.temp");
    EXPECT_EQ(fileSystem.Content(target), "body");
    EXPECT_EQ(fileSystem.FilesIn("/data/a/b/c"), std::vector<std::string>{target});
}

// A failed answer is not an exception: the task ends normally and its status carries the code and
// text. The request must be released on this path too.
TEST_F(RawLoaderTest, FailingSourceLeavesNeitherTargetNorTemp) {
    requests.Respond(kPackSource, FakeResponse::NotFound());

    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));

    const LoadStatus status = task.Result();
    EXPECT_EQ(status.ResponseCode(), 404);
    EXPECT_EQ(status.Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(status.UrlToFile(), kPackSource);
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
    EXPECT_EQ(CallIndex("Rename"), -1);
    EXPECT_TRUE(requests.Last()->released);
}

TEST_F(RawLoaderTest, SuccessLeavesExactlyTheTargetSyncedBeforeAndAfterTheRename) {
    requests.Respond(kPackSource, FakeResponse::Ok("payload", {0.2f}));

    auto task = Load();
    EXPECT_TRUE(loader.IsLoading()) << "in flight when the caller gets the task";
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(fileSystem.Content(kPackTarget), "payload");
    EXPECT_EQ(fileSystem.FilesIn("/data"), std::vector<std::string>{kPackTarget});
    const auto& record = *requests.Last();
    EXPECT_EQ(record.sinkPath, "/data/random1.tmp.temp");
    EXPECT_TRUE(record.removeFileOnAbort);
    EXPECT_TRUE(record.released);

    // The order makes the result survive a crash. The content is synced before the rename, so the
    // final name does not point to unwritten data, and the directory is synced after it, so the
    // new name itself is stored.
    const int fsyncFile = CallIndex("FsyncFile /data/random1.tmp.temp");
    const int rename = CallIndex("Rename /data/random1.tmp.temp -> /data/pack.bin");
    const int fsyncDir = CallIndex("FsyncDirectory /data");
    ASSERT_NE(fsyncFile, -1);
    ASSERT_NE(rename, -1);
    ASSERT_NE(fsyncDir, -1);
    EXPECT_LT(fsyncFile, rename);
    EXPECT_LT(rename, fsyncDir);
}

// Both loads fail on purpose: a successful first one would create the target, and the second would
// then answer without a request or a temp name.
TEST_F(RawLoaderTest, EachTransferDrawsAFreshTempName) {
    fileSystem.SetRandomNames({"first", "second"});
    requests.Respond(kPackSource, FakeResponse::NotFound());
    auto a = Load();
    ASSERT_TRUE(RunUntilDone(a));
    auto b = Load();
    ASSERT_TRUE(RunUntilDone(b));
    ASSERT_EQ(requests.Requests().size(), 2u);
    EXPECT_EQ(requests.Requests()[0]->sinkPath, "/data/first.temp");
    EXPECT_EQ(requests.Requests()[1]->sinkPath, "/data/second.temp");
}

// Five polls give three events: 0, 0.5 and 1. The first 0 is raised as well, so the reset state
// must differ from every real progress value.
TEST_F(RawLoaderTest, ProgressIsRaisedOnlyWhenItChanges) {
    requests.Respond(kPackSource, FakeResponse::Ok("x", {0.0f, 0.0f, 0.5f, 0.5f, 1.0f}));

    auto first = Load();
    ASSERT_TRUE(RunUntilDone(first));
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(requests.Last()->polls, 6) << "five polls in progress, one that saw the end";

    // A new transfer starts from the reset state: its first value is raised again, even the
    // one the previous transfer ended with.
    progress.clear();
    // Without this the second load would find the target and answer at once, with no polls and no
    // progress.
    fileSystem.Delete(kPackTarget);
    requests.Respond(kPackSource, FakeResponse::Ok("x", {1.0f, 1.0f}));
    auto second = Load();
    ASSERT_TRUE(RunUntilDone(second));
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

// A difference of 1e-8 is dropped and one of 1e-3 is raised, which leaves two events from three
// polls.
TEST_F(RawLoaderTest, NearlyEqualProgressCountsAsUnchanged) {
    requests.Respond(kPackSource, FakeResponse::Ok("x", {0.5f, 0.5f + 1e-8f, 0.5f + 1e-3f}));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.5f + 1e-3f}));
}

// Each frame polls once: Load itself raises 0.1, the first Step 0.2 and the second 0.3. Later
// frames only finish the file.
TEST_F(RawLoaderTest, AtMostOneProgressEventPerFrame) {
    requests.Respond(kPackSource, FakeResponse::Ok("x", {0.1f, 0.2f, 0.3f}));
    auto task = Load();
    EXPECT_EQ(progress, std::vector<float>{0.1f}) << "the first poll runs before the first yield";
    Step();
    EXPECT_EQ(progress, (std::vector<float>{0.1f, 0.2f}));
    Step();
    EXPECT_EQ(progress, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(progress.size(), 3u) << "nothing after the request has left the in-progress state";
}

// With no scripted progress the request is already over at the first poll. The loader does not add
// a closing 1.0, so listeners must not wait for one.
TEST_F(RawLoaderTest, RequestFinishedBeforeItsFirstPollRaisesNoProgress) {
    requests.Respond(kPackSource, FakeResponse::Ok("x"));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(fileSystem.Content(kPackTarget), "x");
}

// The token is looked at when the task resumes, so Cancel by itself changes nothing until the next
// Step. That frame aborts and releases the request, removes the temp file and ends the task with
// OperationCanceled.
TEST_F(RawLoaderTest, CancellationIsSeenAfterTheNextFrameAndAbortsTheRequest) {
    auto response = FakeResponse::Ok("x", {0.1f});
    // A held response stays in progress after its scripted values are used up, until the test
    // completes it or the loader aborts it.
    response.hold = true;
    requests.Respond(kPackSource, response);
    engine::CancellationSource cts;

    auto task = Load(kPackTarget, false, cts.Token());
    Step();
    ASSERT_TRUE(loader.IsLoading());
    ASSERT_EQ(TempFiles().size(), 1u);

    cts.Cancel();
    EXPECT_FALSE(task.IsDone()) << "observed only between frames";
    EXPECT_FALSE(requests.Last()->aborted);
    Step();

    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(requests.Last()->aborted);
    EXPECT_TRUE(requests.Last()->released);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fileSystem.Content(kPackTarget).has_value());
    EXPECT_THROW(task.Result(), engine::OperationCanceled);
}

TEST_F(RawLoaderTest, CancelledTransferStillRemovesATempTheSinkLeft) {
    // A sink that does not remove its file on abort must not leave it behind either.
    auto response = FakeResponse::Ok("x");
    response.hold = true;
    requests.Respond(kPackSource, response);
    engine::CancellationSource cts;
    auto task = Load(kPackTarget, false, cts.Token());
    Step();
    const std::string temp = requests.Last()->sinkPath;
    // Switched off after the loader has set it, so the abort leaves the file in place and only the
    // loader's own clean-up can remove it.
    requests.Last()->removeFileOnAbort = false;
    cts.Cancel();
    Step();
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(fileSystem.Content(temp).has_value());
    EXPECT_THROW(task.Result(), engine::OperationCanceled);
}

// The target is checked again after the transfer. Without overwrite a file that came meanwhile
// wins: the download is dropped, no rename is tried, and the caller still gets 200 because a
// target is there.
TEST_F(RawLoaderTest, TargetThatAppearsDuringTheTransferIsLeftAlone) {
    auto response = FakeResponse::Ok("mine");
    response.hold = true;
    requests.Respond(kPackSource, response);
    auto task = Load();
    Step();
    fileSystem.AddFile(kPackTarget, "theirs");
    requests.Last()->Complete();
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result().ResponseCode(), 200);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "theirs");
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(CallIndex("Rename"), -1);
}

TEST_F(RawLoaderTest, TargetThatAppearsJustBeforeTheRenameIsLeftAlone) {
    HookFileSystem hooked(fileSystem);
    // The hook runs inside the rename call, after any check the loader can make. The rename must
    // therefore refuse an existing target by itself, and the loader must treat that refusal like a
    // target found earlier, not as an error.
    hooked.beforeRename = [this](const std::string& to) { fileSystem.AddFile(to, "theirs"); };
    WebRequestRawLoader raced(hooked, requests);
    requests.Respond(kPackSource, FakeResponse::Ok("mine"));

    auto task = raced.Load(kPackSource, kPackTarget, false, {});
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result().ResponseCode(), 200);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "theirs");
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(raced.IsLoading());
}

// Cancels from within the file sync, after the download has succeeded. The loader must look at the
// token once more between sync and rename, or a cancelled load would still install its file.
TEST_F(RawLoaderTest, CancellationWhileTheFileIsSyncedMovesNothing) {
    HookFileSystem hooked(fileSystem);
    engine::CancellationSource cts;
    hooked.beforeFsyncFile = [&](const std::string&) { cts.Cancel(); };
    WebRequestRawLoader syncing(hooked, requests);
    requests.Respond(kPackSource, FakeResponse::Ok("mine"));

    auto task = syncing.Load(kPackSource, kPackTarget, false, cts.Token());
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_THROW(task.Result(), engine::OperationCanceled);
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
    EXPECT_FALSE(syncing.IsLoading());
}

// Counts exact matches, so syncs of other files or of directories are left out.
int SyncsOf(const FakeFileSystem& fileSystem, const std::string& path) {
    const auto calls = fileSystem.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "FsyncFile " + path));
}

// The sync count is given as a range because syncs run on worker threads, and how many fit between
// frames depends on timing.
struct WritebackCase {
    const char* name;
    bool enabled;
    std::vector<float> progress;
    int minSyncs;
    int maxSyncs;
};

void PrintTo(const WritebackCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second GoogleTest
// base class beside the one the fixture already has.
class RawLoaderWriteback : public RawLoaderTest,
                           public ::testing::WithParamInterface<WritebackCase> {};

TEST_P(RawLoaderWriteback, SyncsWhatHasArrivedWhileTheTransferRuns) {
    const auto& c = GetParam();
    loader.SetEarlyWriteback(c.enabled);
    auto response = FakeResponse::Ok("x", c.progress);
    response.hold = true;
    requests.Respond(kPackSource, response);
    auto task = Load();
    const std::string temp = requests.Last()->sinkPath;
    // Two frames more than there are values show what happens once no new data comes. The inner
    // wait ends when frame i has seen i + 1 syncs, or after 200 rounds of 100 microseconds, about
    // 20 ms, so cases with fewer syncs just use up the time.
    for (std::size_t i = 0; i < c.progress.size() + 2; ++i) {
        Step(0.1);
        // Let a sync started on its worker finish before the next frame.
        for (int wait = 0; wait < 200 && SyncsOf(fileSystem, temp) < static_cast<int>(i) + 1;
             ++wait) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // The response is still held here, so the final sync before the rename cannot be among those
    // counted.
    ASSERT_FALSE(task.IsDone()) << "still in progress: every sync so far came early";
    const int early = SyncsOf(fileSystem, temp);
    EXPECT_GE(early, c.minSyncs);
    EXPECT_LE(early, c.maxSyncs);

    requests.Last()->Complete();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(fileSystem.Content(kPackTarget), "x");
    EXPECT_TRUE(TempFiles().empty());
}

// An early sync needs new data, not just time: a constant 0.2 gives exactly one, and a constant 0
// gives none. Five rising values allow two to six.
INSTANTIATE_TEST_SUITE_P(
    Table, RawLoaderWriteback,
    ::testing::Values(
        WritebackCase{"Off", false, {0.1f, 0.2f, 0.3f, 0.4f}, 0, 0},
        WritebackCase{"OnWhileDataArrives", true, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 2, 6},
        WritebackCase{"OnceWhileNothingNewArrives", true, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, 1, 1},
        WritebackCase{"NothingBeforeTheFirstByte", true, {0.0f, 0.0f, 0.0f}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The error is kept in the task and thrown by Result, after the temp file is gone and the loader
// is idle again.
TEST_F(RawLoaderTest, FailedRenameIsRaisedAfterTheCleanUp) {
    fileSystem.FailNext(FakeFileSystem::Op::Rename, engine::AccessDeniedError("Access denied"));
    requests.Respond(kPackSource, FakeResponse::Ok("x"));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_THROW(task.Result(), engine::AccessDeniedError);
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
    EXPECT_FALSE(loader.IsLoading());
}

// A file whose sync failed may be incomplete on disk, so it must not get the target name.
TEST_F(RawLoaderTest, FailedFileSyncKeepsTheTargetAbsent) {
    fileSystem.FailNext(FakeFileSystem::Op::FsyncFile, engine::IoError("Input/output error"));
    requests.Respond(kPackSource, FakeResponse::Ok("x"));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_THROW(task.Result(), engine::IoError);
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
}

// Here the rename has already happened, so the loader must remove the target again. If it stayed,
// the next load would take it for a finished file and answer 200 without a request.
TEST_F(RawLoaderTest, FailedDirectorySyncTakesTheNewTargetBack) {
    fileSystem.FailNext(FakeFileSystem::Op::FsyncDirectory, engine::IoError("Input/output error"));
    requests.Respond(kPackSource, FakeResponse::Ok("x"));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_THROW(task.Result(), engine::IoError);
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
}

// The failure comes before the first wait, so the task is done without a frame. Load itself does
// not throw: the error waits in the task, and the loading state must be reset on this path as
// well.
TEST_F(RawLoaderTest, RequestCreationFailureIsRaisedAndLeavesTheLoaderIdle) {
    requests.FailCreate(kPackSource,
                        std::make_exception_ptr(engine::ArgumentError("bad location")));
    auto task = Load();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), engine::ArgumentError);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
}

// Unlike a failed creation, a request exists by now, so it has to be released before the error is
// passed on.
TEST_F(RawLoaderTest, SinkFailureIsRaisedAndReleasesTheRequest) {
    auto response = FakeResponse::Ok("x");
    response.sinkError = std::make_exception_ptr(engine::AccessDeniedError("read-only"));
    requests.Respond(kPackSource, response);
    auto task = Load();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), engine::AccessDeniedError);
    EXPECT_TRUE(requests.Last()->released);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_TRUE(TempFiles().empty());
}

// The folder is made before the request, so a failure here costs no network traffic.
TEST_F(RawLoaderTest, DirectoryCreationFailureIsRaisedBeforeAnyRequest) {
    fileSystem.FailNext(FakeFileSystem::Op::CreateDirectories,
                        engine::AccessDeniedError("read-only"));
    auto task = Load("/data/sub/pack.bin");
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), engine::AccessDeniedError);
    EXPECT_TRUE(requests.Requests().empty());
}

// The code alone does not prove success: an error text beside 200 means the data was not processed
// properly, so the temp file is dropped. Code and text reach the caller unchanged.
TEST_F(RawLoaderTest, ErrorTextWithCode200MovesNothing) {
    requests.Respond(kPackSource,
                     FakeResponse::Failure(WebRequestState::DataProcessingError, 200, "broken"));
    auto task = Load();
    ASSERT_TRUE(RunUntilDone(task));
    const LoadStatus status = task.Result();
    EXPECT_EQ(status.ResponseCode(), 200);
    EXPECT_EQ(status.Error(), "broken");
    EXPECT_TRUE(fileSystem.FilesIn("/data").empty());
}

TEST_F(RawLoaderTest, DestroyedLoaderLetsItsTransferFinishQuietly) {
    auto owned = std::make_unique<WebRequestRawLoader>(fileSystem, requests);
    int raised = 0;
    owned->AddOnProgressUpdate([&](float) { ++raised; });
    requests.Respond(kPackSource, FakeResponse::Ok("x", {0.1f, 0.2f, 0.3f}));
    auto task = owned->Load(kPackSource, kPackTarget, false, {});
    EXPECT_EQ(raised, 1);
    owned.reset();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(task.Result().ResponseCode(), 200);
    EXPECT_EQ(fileSystem.Content(kPackTarget), "x");
}

}  // namespace
}  // namespace app::testing
