/*
 * Checks the loader's results, progress and reports against fake requests, files and analytics, so
 * that each failure can be set up exactly. A test prepares an answer or an injected error for one
 * fixed source path, runs the load through the engine's frames, then looks at the result together
 * with its side effects: the target's content, leftover temporary files, log lines and analytics.
 * Answers and errors must be registered before Load(), because the loader can start work inside
 * that call. A table of thrown errors covers the mapping from exception to result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/errors.h"
#include "loading/file_loader.h"
#include "loading_test_support.h"

namespace app::testing {
namespace {

using engine::LogLevel;
using fakes::FakeFileSystem;
using fakes::FakeResponse;
using platform::WebRequestState;

// The three belong together: source and target are this key appended to "/assets/" and "/data/". A
// change to the key has to be made in all of them, or the prepared answers no longer match the
// requests.
constexpr const char* kLoaderKey = "addons/pack.bin";
constexpr const char* kLoaderSource = "/assets/addons/pack.bin";
constexpr const char* kLoaderTarget = "/data/addons/pack.bin";

// Builds a fresh loader for the fixed key before each test and collects the progress it raises.
// Tests that need another key use the base fixture instead.
class FileLoaderTest : public LoadingTest {
  protected:
    void SetUp() override {
        fileSystem.AddDirectory("/data");
        loader = std::make_unique<FileLoader>(kLoaderKey, Services());
        loader->AddOnProgressUpdate([this](float p) { progress.push_back(p); });
    }

    // Drives frames until the task ends and returns its result. The default token is never
    // cancelled; tests that have to act in the middle of a load call Load() themselves.
    LoadResult LoadToEnd(engine::CancellationToken token = {}) {
        auto task = loader->Load(token);
        EXPECT_TRUE(RunUntilDone(task));
        return task.Result();
    }

    std::unique_ptr<FileLoader> loader;
    std::vector<float> progress;
};

// No load is run here: the target path is known from construction, overwriting is off by default,
// and the loader is neither busy nor loaded.
TEST_F(FileLoaderTest, PathsComeFromTheKey) {
    EXPECT_EQ(loader->PathToFile(), kLoaderTarget);
    EXPECT_FALSE(loader->IsOverwriteFile());
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_FALSE(loader->IsLoaded());
}

// The answer reports 0.25 twice but listeners hear it once: 0, 0.25, 0.25, 0.75 becomes 0, 0.25,
// 0.75. No closing 1.0 is added, so a listener has to take the end from the task.
TEST_F(FileLoaderTest, CopiesThePackagedFileAndReRaisesProgress) {
    requests.Respond(kLoaderSource, FakeResponse::Ok("payload", {0.0f, 0.25f, 0.25f, 0.75f}));

    EXPECT_EQ(LoadToEnd(), LoadResult::Success);

    EXPECT_EQ(fileSystem.Content(kLoaderTarget), "payload");
    EXPECT_TRUE(loader->IsLoaded());
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.75f}));
    EXPECT_EQ(requests.Last()->location, kLoaderSource);
    EXPECT_TRUE(fileSystem.DirectoryExists("/data/addons")) << "sub-folders of the key are created";
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(analytics.Empty());
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(FileLoaderTest, ExistingTargetIsTakenAsItIs) {
    fileSystem.AddFile(kLoaderTarget, "old");
    fileSystem.ClearCalls();

    auto task = loader->Load({});
    // The task is finished before any frame has run: an existing target is answered within Load()
    // itself, with no request and no progress.
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), LoadResult::Success);
    EXPECT_EQ(fileSystem.Content(kLoaderTarget), "old");
    EXPECT_TRUE(requests.Requests().empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(analytics.Empty());
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(FileLoaderTest, OverwriteReplacesTheTarget) {
    fileSystem.AddFile(kLoaderTarget, "old");
    loader->SetIsOverwriteFile(true);
    requests.Respond(kLoaderSource, FakeResponse::Ok("new"));
    EXPECT_EQ(LoadToEnd(), LoadResult::Success);
    EXPECT_EQ(fileSystem.Content(kLoaderTarget), "new");
}

// The old copy may be replaced only once the new one is complete. The transfer fails here, so
// "old" must survive and the unfinished temporary file must be gone.
TEST_F(FileLoaderTest, OverwriteWithAFailingCopyKeepsTheOldFile) {
    fileSystem.AddFile(kLoaderTarget, "old");
    loader->SetIsOverwriteFile(true);
    requests.Respond(kLoaderSource, FakeResponse::Failure(WebRequestState::ConnectionError, 0,
                                                          "Failed to receive data"));
    EXPECT_EQ(LoadToEnd(), LoadResult::ConnectionError);
    EXPECT_EQ(fileSystem.Content(kLoaderTarget), "old");
    EXPECT_TRUE(TempFiles().empty());
}

// No answer is registered for the source, so the request ends as a 404. For a packaged file that
// means InternalError, and it is kept out of analytics.
TEST_F(FileLoaderTest, MissingPackagedFileIsAnInternalError) {
    EXPECT_EQ(LoadToEnd(), LoadResult::InternalError);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(analytics.Empty()) << "a 404 is not reported";
}

// Analytics gets the fixed text "Connection error", while the log gets the transfer's own message
// at Info level. Comparing whole lists also proves that neither is sent twice.
TEST_F(FileLoaderTest, ReportedStatusIsClassifiedOnce) {
    requests.Respond(kLoaderSource, FakeResponse::Failure(WebRequestState::ConnectionError, 0,
                                                          "Cannot connect to destination host"));
    EXPECT_EQ(LoadToEnd(), LoadResult::ConnectionError);
    EXPECT_EQ(analytics.Sequence(), std::vector<std::string>{"event Connection error"});
    EXPECT_EQ(log->Messages(LogLevel::Info),
              std::vector<std::string>{"Cannot connect to destination host"});
}

TEST_F(FileLoaderTest, SecondLoadWhileCopyingIsInProgress) {
    auto response = FakeResponse::Ok("x", {0.5f});
    // A held answer stays open until Complete() is called, which keeps the first load running
    // while the second is tried.
    response.hold = true;
    requests.Respond(kLoaderSource, response);

    auto first = loader->Load({});
    // Checked before any frame runs: the busy state must be set inside Load(), or two calls in a
    // row would both start copying.
    ASSERT_TRUE(loader->IsLoading()) << "busy as soon as the caller has the task";
    auto second = loader->Load({});
    ASSERT_TRUE(second.IsDone());
    // The refused call finishes at once with InProgress and makes no request of its own; the first
    // load carries on undisturbed.
    EXPECT_EQ(second.Result(), LoadResult::InProgress);
    EXPECT_EQ(requests.Requests().size(), 1u);

    requests.Last()->Complete();
    ASSERT_TRUE(RunUntilDone(first));
    EXPECT_EQ(first.Result(), LoadResult::Success);
    EXPECT_FALSE(loader->IsLoading());
}

TEST_F(FileLoaderTest, CancelledCopyIsCancelWithoutTracesOrReports) {
    auto response = FakeResponse::Ok("x", {0.1f});
    response.hold = true;
    requests.Respond(kLoaderSource, response);
    engine::CancellationSource cts;

    auto task = loader->Load(cts.Token());
    // One frame lets the copy get under way, so the cancellation meets a running transfer and not
    // one yet to start.
    Step();
    cts.Cancel();
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result(), LoadResult::Cancel);
    EXPECT_FALSE(fileSystem.Content(kLoaderTarget).has_value());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(analytics.Empty());
    EXPECT_TRUE(log->Lines().empty());
}

// A status of 200 alone is not success: the request's state decides, and here it is a processing
// error. Status, message and source are joined into one line, "200 Failed to write data
// /assets/addons/pack.bin", which goes both to the log and to analytics.
TEST_F(FileLoaderTest, Code200WithAnErrorTextIsNoSuccess) {
    requests.Respond(kLoaderSource, FakeResponse::Failure(WebRequestState::DataProcessingError, 200,
                                                          "Failed to write data"));
    EXPECT_EQ(LoadToEnd(), LoadResult::UnknownError);
    EXPECT_FALSE(loader->IsLoaded());
    const std::string report = std::string("200 Failed to write data ") + kLoaderSource;
    EXPECT_EQ(analytics.Sequence(), std::vector<std::string>{"error " + report});
    EXPECT_EQ(log->Messages(LogLevel::Error), std::vector<std::string>{report});
}

// The request state is the same as in the test above; the "Disk full" text is what turns the
// result into DiskIsFull and silences both reports.
TEST_F(FileLoaderTest, FullDiskReportedByTheTransferIsDiskIsFull) {
    requests.Respond(kLoaderSource,
                     FakeResponse::Failure(WebRequestState::DataProcessingError, 0,
                                           "Disk full. No space left on device for '/data/x'"));
    EXPECT_EQ(LoadToEnd(), LoadResult::DiskIsFull);
    EXPECT_TRUE(analytics.Empty());
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_TRUE(TempFiles().empty());
}

// The answer follows the file system and not a remembered load: the file appears and vanishes
// behind the loader's back, and each call sees the current state.
TEST_F(FileLoaderTest, IsLoadedIsReadAnew) {
    EXPECT_FALSE(loader->IsLoaded());
    fileSystem.AddFile(kLoaderTarget, "written by someone else");
    EXPECT_TRUE(loader->IsLoaded());
    fileSystem.Delete(kLoaderTarget);
    EXPECT_FALSE(loader->IsLoaded());
}

// The task must not depend on the loader object: it still ends in Success after the reset. No
// frame runs between Load() and reset(), so 0.1 is raised inside Load(), and the later 0.2 must
// not reach a listener.
TEST_F(FileLoaderTest, DestroyedLoaderLetsItsLoadEnd) {
    requests.Respond(kLoaderSource, FakeResponse::Ok("x", {0.1f, 0.2f}));
    auto task = loader->Load({});
    loader.reset();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(task.Result(), LoadResult::Success);
    EXPECT_EQ(progress, std::vector<float>{0.1f}) << "nothing raised after the destruction";
}

// ---- raised failures ----

enum class Where { Request, Directory, Rename };

// An exception_ptr lets one table hold unrelated types, even a thrown int. The two flags stand for
// exactly one or zero exception lines and unhandled-exception reports.
struct RaisedCase {
    const char* name;
    Where where;
    std::exception_ptr error;
    LoadResult expected;
    bool exceptionLine;
    bool unhandledReport;
};

void PrintTo(const RaisedCase& c, std::ostream* os) {
    *os << c.name;
}

// The error is stored with its exact type E, so the loader's handlers see it as if it had been
// thrown on the spot.
template <class E>
std::exception_ptr Make(const char* message) {
    return std::make_exception_ptr(E(message));
}

std::vector<RaisedCase> RaisedCases() {
    using R = LoadResult;
    // The disk-full text wins over the type: it is found in the middle of a runtime_error ("oops
    // Disk full."), but its case matters, so "disk full." ends as UnknownError. Cancellation and a
    // full disk leave no exception line. An unhandled report goes with UnknownError alone. A
    // missing directory falls there too, although a missing file is an InternalError, and the int
    // 42 shows that a value outside std::exception is also caught.
    return {
        {"Canceled", Where::Request, Make<engine::OperationCanceled>("canceled"), R::Cancel, false,
         false},
        {"HttpRequest", Where::Request, Make<engine::HttpRequestError>("http"), R::ConnectionError,
         true, false},
        {"Web", Where::Request, Make<engine::WebError>("web"), R::ConnectionError, true, false},
        {"FileNotFound", Where::Rename, Make<engine::FileNotFoundError>("gone"), R::InternalError,
         true, false},
        {"Argument", Where::Request, Make<engine::ArgumentError>("bad"), R::InternalError, true,
         false},
        {"StdInvalidArgument", Where::Request, Make<std::invalid_argument>("bad"), R::InternalError,
         true, false},
        {"StdOutOfRange", Where::Request, Make<std::out_of_range>("range"), R::InternalError, true,
         false},
        {"AccessDenied", Where::Directory, Make<engine::AccessDeniedError>("denied"), R::NoAccess,
         true, false},
        {"DiskFull", Where::Directory, Make<engine::IoError>("Disk full. No space left"),
         R::DiskIsFull, false, false},
        {"DiskFullOtherCase", Where::Directory, Make<engine::IoError>("disk full. no space"),
         R::UnknownError, true, true},
        {"DiskFullInAnotherKind", Where::Rename, Make<std::runtime_error>("oops Disk full."),
         R::DiskIsFull, false, false},
        {"DirectoryNotFound", Where::Directory, Make<engine::DirectoryNotFoundError>("no dir"),
         R::UnknownError, true, true},
        {"OtherIo", Where::Rename, Make<engine::IoError>("Input/output error"), R::UnknownError,
         true, true},
        {"NotOurs", Where::Request, std::make_exception_ptr(42), R::UnknownError, true, true},
    };
}

class FileLoaderRaised : public FileLoaderTest, public ::testing::WithParamInterface<RaisedCase> {};

TEST_P(FileLoaderRaised, MapsToAResult) {
    const auto& c = GetParam();
    // A good answer is prepared in each case, so the injected error is the only thing that can
    // make the load fail.
    requests.Respond(kLoaderSource, FakeResponse::Ok("x"));
    // The three places hit different stages: Request fails while the request is being created,
    // Directory while the target's folder is being made, and Rename when the file is moved to its
    // final name.
    switch (c.where) {
        case Where::Request:
            requests.FailCreate(kLoaderSource, c.error);
            break;
        case Where::Directory:
            fileSystem.FailNext(FakeFileSystem::Op::CreateDirectories, c.error);
            break;
        case Where::Rename:
            fileSystem.FailNext(FakeFileSystem::Op::Rename, c.error);
            break;
    }

    EXPECT_EQ(LoadToEnd(), c.expected);

    EXPECT_EQ(log->Messages(LogLevel::Exception).size(), c.exceptionLine ? 1u : 0u);
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());
    EXPECT_EQ(analytics.UnhandledExceptions().size(), c.unhandledReport ? 1u : 0u);
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(analytics.Errors().empty());
    // The log line and the analytics report must carry the same text, so that one can be matched
    // to the other.
    if (c.unhandledReport && c.exceptionLine) {
        EXPECT_EQ(analytics.UnhandledExceptions()[0].message,
                  log->Messages(LogLevel::Exception)[0]);
    }
    // Whatever was thrown, the load leaves no target and no temporary file, and the loader is free
    // for another try.
    EXPECT_FALSE(fileSystem.Content(kLoaderTarget).has_value());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(loader->IsLoading());
}

INSTANTIATE_TEST_SUITE_P(Table, FileLoaderRaised, ::testing::ValuesIn(RaisedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The line starts with the error's type name, then a colon and its message; the table above only
// counts such lines.
TEST_F(FileLoaderTest, ExceptionLineNamesTheFailure) {
    fileSystem.FailNext(FakeFileSystem::Op::CreateDirectories,
                        engine::AccessDeniedError("denied here"));
    EXPECT_EQ(LoadToEnd(), LoadResult::NoAccess);
    EXPECT_EQ(log->Messages(LogLevel::Exception),
              std::vector<std::string>{"AccessDeniedError: denied here"});
}

// Derives from the base fixture because FileLoaderTest would also build a loader for the fixed
// key.
class FileLoaderUnsafeKey : public LoadingTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(FileLoaderUnsafeKey, NeverLeavesTheDataDirectory) {
    fileSystem.AddDirectory("/data");
    fileSystem.AddFile("/etc/passwd", "root");
    fileSystem.AddFile("/outside.bin", "outside");
    // Any location would be answered successfully, so the empty request list below proves that the
    // key was refused before a request was made.
    requests.SetDefault(FakeResponse::Ok("x"));
    // Construction accepts the bad key; the refusal appears only as the result of Load(), with one
    // exception line.
    FileLoader unsafe(GetParam(), Services());

    auto task = unsafe.Load({});
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result(), LoadResult::InternalError);
    EXPECT_FALSE(unsafe.IsLoaded());
    EXPECT_TRUE(requests.Requests().empty());
    EXPECT_EQ(log->Messages(LogLevel::Exception).size(), 1u);
    EXPECT_EQ(fileSystem.Content("/etc/passwd"), "root");
    EXPECT_EQ(fileSystem.Content("/outside.bin"), "outside");
}

// An empty key names no file and "/etc/passwd" is absolute. From /data, "../outside.bin" leads to
// /outside.bin, and so does "addons/../../outside.bin", whose harmless start shows that checking
// only the first part would not do. The files planted in the test lie at these places.
INSTANTIATE_TEST_SUITE_P(Keys, FileLoaderUnsafeKey,
                         ::testing::Values("", "/etc/passwd", "../outside.bin",
                                           "addons/../../outside.bin"));

// Missing services are refused by the constructor with an exception, whereas a bad key is reported
// later through the load's result.
TEST(FileLoaderServices, MissingServiceIsAnArgumentError) {
    fakes::FakePaths paths;
    fakes::FakeFileSystem fs;
    EXPECT_THROW(FileLoader("a", LoadingServices{&paths, &fs, nullptr, nullptr}),
                 engine::ArgumentError);
}

}  // namespace
}  // namespace app::testing
