/*
 * Checks DesktopFileSystem and ThrowFileError on real files: which engine error each failure
 * becomes, and what is left on disk afterwards. Failure checks mostly go through ExpectFailure,
 * which runs a lambda and compares the caught exception type with an Expect value. The fixture,
 * built anew for each test, supplies a temporary folder and the file system object, and tests put
 * their files below that folder. The read-only and tmpfs tests skip themselves where the machine
 * cannot provide such a folder. The last fixture-free test covers stamps, limited reads and plain
 * writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/file_read.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/file_errors.h"
#include "platform_test_util.h"

namespace {

using platform::DesktopFileSystem;
using platform_test::ReadFile;
using platform_test::TempDir;
using platform_test::WriteFile;

// DiskFull has no exception class of its own here: it is an IoError told apart by its message. The
// other values each stand for one exception type.
enum class Expect { FileNotFound, DirectoryNotFound, AccessDenied, DiskFull, Argument, Io };

const char* ExpectName(Expect e) {
    switch (e) {
        case Expect::FileNotFound:
            return "FileNotFoundError";
        case Expect::DirectoryNotFound:
            return "DirectoryNotFoundError";
        case Expect::AccessDenied:
            return "AccessDeniedError";
        case Expect::DiskFull:
            return "IoError (Disk full.)";
        case Expect::Argument:
            return "ArgumentError";
        case Expect::Io:
            return "IoError";
    }
    // Reached only for a value outside the enumerators. With no default label, compilers that
    // check enum switches can point out a new enumerator that lacks a case.
    return "?";
}

// Runs `action` and checks that it throws exactly the expected kind.
void ExpectFailure(Expect expected, const std::function<void()>& action) {
    // Handlers are tried from top to bottom, so IoError stands last: placed earlier, it would also
    // catch any of the other kinds that derive from it. An exception of a type not listed leaves
    // this function and fails the test through googletest.
    try {
        action();
        ADD_FAILURE() << "no error, expected " << ExpectName(expected);
    } catch (const engine::FileNotFoundError& e) {
        EXPECT_EQ(expected, Expect::FileNotFound) << e.what();
    } catch (const engine::DirectoryNotFoundError& e) {
        EXPECT_EQ(expected, Expect::DirectoryNotFound) << e.what();
    } catch (const engine::AccessDeniedError& e) {
        EXPECT_EQ(expected, Expect::AccessDenied) << e.what();
    } catch (const engine::ArgumentError& e) {
        EXPECT_EQ(expected, Expect::Argument) << e.what();
    } catch (const engine::IoError& e) {
        // A full disk is recognised by its text alone. For ENOSPC the message must contain "Disk
        // full.", while EIO must not, or it would count as DiskFull and fail the comparison with
        // Io.
        bool diskFull = std::string(e.what()).find("Disk full.") != std::string::npos;
        EXPECT_EQ(expected, diskFull ? Expect::DiskFull : Expect::Io) << e.what();
    }
}

class FileSystemTest : public ::testing::Test {
  protected:
    TempDir dir;
    DesktopFileSystem fs;
};

TEST_F(FileSystemTest, ErrnoMapsToEngineErrors) {
    struct Case {
        int errnum;
        Expect expected;
    };
    const Case cases[] = {
        {ENOENT, Expect::FileNotFound}, {EACCES, Expect::AccessDenied},
        {EPERM, Expect::AccessDenied},  {EROFS, Expect::AccessDenied},
        {ENOSPC, Expect::DiskFull},     {EDQUOT, Expect::DiskFull},
        {EINVAL, Expect::Argument},     {EIO, Expect::Io},
        {EMFILE, Expect::Io},
    };
    // The file is never created, but its folder exists. That is why ENOENT on this path stays a
    // missing file, while the same errno on "nowhere/file" further down becomes a missing folder.
    const std::string path = dir / "file";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.errnum));
        ExpectFailure(c.expected, [&] { platform::ThrowFileError(c.errnum, "Test", path); });
    }
    // ENOENT below a folder that does not exist names the folder.
    ExpectFailure(Expect::DirectoryNotFound,
                  [&] { platform::ThrowFileError(ENOENT, "Test", dir / "nowhere/file"); });
    // Other errors carry the system's own text.
    try {
        // The table has already shown that EIO throws, so this block looks only at the text: it
        // must hold both the system's wording and the path.
        platform::ThrowFileError(EIO, "Test", path);
    } catch (const engine::IoError& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(EIO)), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

TEST_F(FileSystemTest, FailuresOnARealFileSystem) {
    // This one file serves as a rename source, as an occupied target and as a file wrongly used as
    // a folder. None of the cases may change it, which the end of the test checks.
    WriteFile(dir / "present", "old");
    struct Case {
        const char* name;
        Expect expected;
        std::function<void()> action;
    };
    // The lambdas run later, in table order, on the same folder, so what one case leaves behind is
    // there for the next. A file in the middle of a path gives different kinds by operation:
    // Delete reports a missing folder, CreateDirectories a plain IoError.
    const Case cases[] = {
        {"rename a missing file", Expect::FileNotFound,
         [&] { fs.Rename(dir / "absent", dir / "target"); }},
        {"rename into a missing folder", Expect::DirectoryNotFound,
         [&] { fs.Rename(dir / "present", dir / "nowhere/target"); }},
        {"rename from a missing folder", Expect::DirectoryNotFound,
         [&] { fs.Rename(dir / "nowhere/file", dir / "target"); }},
        {"rename onto an existing file", Expect::Io,
         [&] {
             // The source has to exist, so that the occupied target is the only reason left for
             // the failure.
             WriteFile(dir / "other", "new");
             fs.Rename(dir / "other", dir / "present");
         }},
        {"delete in a missing folder", Expect::DirectoryNotFound,
         [&] { fs.Delete(dir / "nowhere/file"); }},
        {"delete through a file", Expect::DirectoryNotFound,
         [&] { fs.Delete(dir / "present/file"); }},
        {"fsync a missing file", Expect::FileNotFound, [&] { fs.FsyncFile(dir / "absent"); }},
        {"fsync a missing folder", Expect::FileNotFound,
         [&] { fs.FsyncDirectory(dir / "absent"); }},
        {"create folders through a file", Expect::Io,
         [&] { fs.CreateDirectories(dir / "present/sub"); }},
        {"rename a folder into itself", Expect::Argument,
         [&] {
             // Without this folder the rename would fail for its missing source and not for moving
             // a folder below itself.
             fs.CreateDirectories(dir / "tree");
             fs.Rename(dir / "tree", dir / "tree/inner");
         }},
        {"empty path", Expect::Argument, [&] { fs.Delete(""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFailure(c.expected, c.action);
    }
    // A refused rename must leave both ends alone: the target keeps "old" and the source "other"
    // is still there.
    EXPECT_EQ(ReadFile(dir / "present"), "old");
    EXPECT_TRUE(fs.Exists(dir / "other"));
}

TEST_F(FileSystemTest, AccessDeniedInAReadOnlyFolder) {
    platform_test::ReadOnlyDir readOnly(dir / "ro");
    // Permission bits do not bind root, so under some accounts the folder cannot be made read-only
    // and the checks below would prove nothing.
    if (!readOnly.Ready()) GTEST_SKIP() << "cannot make a read-only folder here";
    ExpectFailure(Expect::AccessDenied, [&] { fs.CreateDirectories(dir / "ro/sub"); });
    // Renaming and deleting change the folder's entries, so it is the folder's write permission
    // that counts, not the file's.
    ExpectFailure(Expect::AccessDenied, [&] { fs.Rename(dir / "ro/existing", dir / "ro/moved"); });
    ExpectFailure(Expect::AccessDenied, [&] { fs.Delete(dir / "ro/existing"); });
    EXPECT_EQ(ReadFile(dir / "ro/existing"), "kept");
}

TEST_F(FileSystemTest, DiskFullOnATinyTmpfs) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    platform_test::ScopedTmpfs tiny(dir / "tiny", "size=64k,nr_inodes=16");
    // Even root may be refused a mount, for instance inside a container, hence a second skip after
    // the user check.
    if (!tiny.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    platform_test::FillUp(dir / "tiny");
    // Each new folder needs an inode of its own, and the mount allows only 16 in 64k. The full
    // tmpfs must surface as the same DiskFull kind that ENOSPC maps to.
    ExpectFailure(Expect::DiskFull, [&] { fs.CreateDirectories(dir / "tiny/a/b"); });
}

TEST_F(FileSystemTest, RenameMovesOntoAFreePath) {
    WriteFile(dir / "a", "content");
    fs.Rename(dir / "a", dir / "b");
    EXPECT_FALSE(fs.Exists(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "b"), "content");
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingTarget) {
    WriteFile(dir / "a", "new");
    WriteFile(dir / "b", "old");
    EXPECT_THROW(fs.Rename(dir / "a", dir / "b"), engine::IoError);
    EXPECT_EQ(ReadFile(dir / "b"), "old");
    EXPECT_EQ(ReadFile(dir / "a"), "new");
}

TEST_F(FileSystemTest, ReplaceMovesOntoAnExistingOrFreePath) {
    WriteFile(dir / "a", "new");
    WriteFile(dir / "b", "old");
    // Unlike Rename, Replace overwrites: "b" goes from "old" to "new" and the source name
    // disappears.
    fs.Replace(dir / "a", dir / "b");
    EXPECT_FALSE(fs.Exists(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "b"), "new");
    WriteFile(dir / "c", "more");
    fs.Replace(dir / "c", dir / "free");
    EXPECT_EQ(ReadFile(dir / "free"), "more");
    // A missing source must be noticed without harm to the target, which still reads "new"
    // afterwards.
    EXPECT_THROW(fs.Replace(dir / "missing", dir / "b"), engine::FileNotFoundError);
    EXPECT_EQ(ReadFile(dir / "b"), "new");
}

TEST_F(FileSystemTest, ExistsAndDeleteTellFilesFromFolders) {
    WriteFile(dir / "f", "x");
    fs.CreateDirectories(dir / "d");
    EXPECT_TRUE(fs.Exists(dir / "f"));
    // Exists answers for files and DirectoryExists for folders, so a folder gives false here
    // although the path is taken.
    EXPECT_FALSE(fs.Exists(dir / "d"));
    EXPECT_TRUE(fs.DirectoryExists(dir / "d"));
    EXPECT_FALSE(fs.DirectoryExists(dir / "f"));
    EXPECT_FALSE(fs.Exists(dir / "missing"));
    // An empty path is simply absent for Exists, whereas Delete rejects it as an ArgumentError.
    EXPECT_FALSE(fs.Exists(""));

    fs.Delete(dir / "f");
    EXPECT_FALSE(fs.Exists(dir / "f"));
    // Only the file may be missing: deleting below a missing folder throws DirectoryNotFoundError.
    fs.Delete(dir / "f");  // already gone: fine
}

TEST_F(FileSystemTest, CreateDirectoriesMakesParentsAndToleratesExisting) {
    fs.CreateDirectories(dir / "x/y/z");
    EXPECT_TRUE(fs.DirectoryExists(dir / "x/y/z"));
    fs.CreateDirectories(dir / "x/y/z");
    // The trailing slash must not be taken for a further, nameless folder.
    fs.CreateDirectories(dir / "x/y/z/");
    fs.FsyncDirectory(dir / "x/y");
    WriteFile(dir / "x/y/z/file", "data");
    fs.FsyncFile(dir / "x/y/z/file");
}

TEST_F(FileSystemTest, PathHelpers) {
    struct JoinCase {
        const char* dir;
        const char* name;
        const char* joined;
    };
    // A relative name gets exactly one slash before it, whether or not the folder ends in one. An
    // absolute name replaces the folder, and an empty folder adds no slash, so "file.bin" does not
    // turn into "/file.bin".
    const JoinCase joins[] = {
        {"/data", "file.bin", "/data/file.bin"},         {"/data/", "file.bin", "/data/file.bin"},
        {"/data", "sub/file.bin", "/data/sub/file.bin"}, {"", "file.bin", "file.bin"},
        {"/data", "/abs/file.bin", "/abs/file.bin"},
    };
    for (const auto& c : joins) EXPECT_EQ(fs.Join(c.dir, c.name), c.joined) << c.dir << c.name;

    struct DirCase {
        const char* path;
        const char* dir;
    };
    // The root keeps its slash, so "/file" gives "/", while a bare "file" has no folder part and
    // gives an empty string.
    const DirCase dirs[] = {
        {"/data/sub/file.bin", "/data/sub"}, {"/file", "/"}, {"file", ""}, {"a/b", "a"}};
    for (const auto& c : dirs) EXPECT_EQ(fs.DirectoryOf(c.path), c.dir) << c.path;
}

TEST_F(FileSystemTest, RandomFileNamesAreFreshAndPlain) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        auto name = fs.RandomFileName();
        EXPECT_EQ(name.size(), 12u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        names.insert(name);
    }
    // The set drops repeats, so 200 entries after 200 calls means no name came twice.
    EXPECT_EQ(names.size(), 200u);
}

// What the installed files' index reads: a stamp and the bytes of regular files only, within
// a limit, never waiting on a FIFO; and a plain write.
TEST(DesktopFileSystemReads, StampsAndPiecesOfRegularFilesOnly) {
    TempDir dir;
    platform::DesktopFileSystem fs;
    const std::string file = dir / "file.bin";
    std::string bytes(3u << 20, 'x');
    // A single odd byte among 3145728 equal ones shows up pieces that arrive in the wrong order,
    // which a uniform file would hide.
    bytes[12345] = 'y';
    fs.WriteFile(file, bytes);
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const auto stamp = fs.Stamp(file);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->size, bytes.size());
    EXPECT_NE(stamp->modifiedNs, 0);
    std::string read;
    // The limit equals the file's size, so an exact fit must be read. One byte less, 3145727, is
    // refused as TooLarge in the table below.
    fs.ReadPieces(file, bytes.size(), [&read](std::string_view p) { read.append(p); });
    // Comparing inside EXPECT_TRUE keeps megabytes of text out of a failure message.
    EXPECT_TRUE(read == bytes);

    using R = engine::FileReadError::Reason;
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
        R reason;
    };
    const Case cases[] = {
        {"missing", dir / "none", 1u << 30, R::Missing},
        {"a FIFO", fifo, 1u << 30, R::NotRegular},
        {"a folder", dir.Path(), 1u << 30, R::NotRegular},
        {"one byte over", file, bytes.size() - 1, R::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the TooLarge case names a regular file, so it alone has a stamp; the missing path,
        // the FIFO and the folder have none.
        EXPECT_EQ(fs.Stamp(c.path).has_value(), c.reason == R::TooLarge);
        try {
            // Opening a FIFO for reading normally waits for a writer, and none exists here, so a
            // reader without a guard would hang the test instead of failing it.
            fs.ReadPieces(c.path, c.limit, [](std::string_view) {});
            ADD_FAILURE() << "read";
        } catch (const engine::FileReadError& e) {
            EXPECT_EQ(e.GetReason(), c.reason) << e.what();
        }
    }
    // A rewrite changes the stamp.
    fs.WriteFile(file, "short");
    EXPECT_EQ(fs.Stamp(file)->size, 5u);
    // WriteFile does not create missing parent folders.
    EXPECT_THROW(fs.WriteFile(dir / "no/such/folder/file", "x"), engine::DirectoryNotFoundError);
}

}  // namespace
