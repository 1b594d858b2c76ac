#include "platform/files/data_directory_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/errors.h"
#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;
using platform::DataDirectoryInUse;
using platform::DataDirectoryLock;
using platform_test::ScopedTmpfs;
using platform_test::TempDir;
using platform_test::WriteFile;

std::string LockFile(const std::string& dir) {
    return dir + "/" + DataDirectoryLock::kFileName;
}

// Whether a lock taken in another process, while this one holds `dir`, is refused as in use.
// The child's answer is its exit status: 0 refused, 1 taken, 2 some other failure.
int TryInAnotherProcess(const std::string& dir) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            DataDirectoryLock lock(dir);
            ::_exit(1);
        } catch (const DataDirectoryInUse&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(DataDirectoryLockTest, AWritableFolderGetsALockFileAndIsExclusive) {
    TempDir dir;
    DataDirectoryLock lock(dir.Path());
    EXPECT_FALSE(lock.ReadOnly());
    EXPECT_TRUE(fs::is_regular_file(LockFile(dir.Path())));
    EXPECT_EQ(TryInAnotherProcess(dir.Path()), 0);
    EXPECT_THROW(DataDirectoryLock{dir.Path()}, DataDirectoryInUse) << "one holder per folder";
}

TEST(DataDirectoryLockTest, TheLockIsFreeAgainOnceReleased) {
    TempDir dir;
    { DataDirectoryLock lock(dir.Path()); }
    DataDirectoryLock again(dir.Path());
    EXPECT_FALSE(again.ReadOnly());
}

// A read-only medium, with or without the lock file a writable run left there.
class ReadOnlyDataDirectoryLockTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "a read-only medium needs root to mount";
        mount_ = std::make_unique<ScopedTmpfs>(dir_.Path(), "size=64k");
        if (!mount_->Mounted()) GTEST_SKIP() << "cannot mount a file system here";
        if (GetParam()) WriteFile(LockFile(dir_.Path()), "");
        WriteFile(dir_ / "settings.json", "{}");
        if (!mount_->RemountReadOnly()) GTEST_SKIP() << "cannot make the mount read-only";
    }
    void TearDown() override { mount_.reset(); }

    TempDir dir_;
    std::unique_ptr<ScopedTmpfs> mount_;
};

TEST_P(ReadOnlyDataDirectoryLockTest, IsTakenAndSaysSo) {
    DataDirectoryLock lock(dir_.Path());
    EXPECT_TRUE(lock.ReadOnly());
    EXPECT_EQ(fs::exists(LockFile(dir_.Path())), GetParam()) << "nothing is created";
    EXPECT_EQ(TryInAnotherProcess(dir_.Path()), 0) << "still one holder per folder";
    EXPECT_THROW(DataDirectoryLock{dir_.Path()}, DataDirectoryInUse);
}

TEST_P(ReadOnlyDataDirectoryLockTest, IsFreeAgainOnceReleased) {
    { DataDirectoryLock lock(dir_.Path()); }
    EXPECT_EQ(TryInAnotherProcess(dir_.Path()), 1);
}

INSTANTIATE_TEST_SUITE_P(LockFile, ReadOnlyDataDirectoryLockTest, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? std::string("WithLockFile")
                                               : std::string("WithoutLockFile");
                         });

TEST(DataDirectoryLockTest, AReadOnlyRunAndAWritableOneExcludeEachOther) {
    // A writable run holds the folder; the same folder seen through a read-only bind mount
    // (as another user or container would) finds it in use, and the other way round.
    if (::geteuid() != 0) GTEST_SKIP() << "a read-only view needs root to mount";
    TempDir dir;
    TempDir view;
    if (::mount(dir.Path().c_str(), view.Path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here";
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{view.Path()};
    if (::mount(nullptr, view.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        GTEST_SKIP() << "cannot make a bind mount read-only here";
    }
    {
        // No lock file yet: the read-only run locks the folder itself.
        DataDirectoryLock readOnly(view.Path());
        EXPECT_TRUE(readOnly.ReadOnly());
        EXPECT_EQ(TryInAnotherProcess(dir.Path()), 0) << "the writable run finds it in use";
    }
    DataDirectoryLock writable(dir.Path());
    EXPECT_FALSE(writable.ReadOnly());
    EXPECT_EQ(TryInAnotherProcess(view.Path()), 0) << "the read-only run finds it in use";
}

TEST(DataDirectoryLockTest, AFolderThatIsNotThereIsAFileError) {
    TempDir dir;
    EXPECT_THROW(DataDirectoryLock{dir / "missing"}, engine::Error);
}

}  // namespace
