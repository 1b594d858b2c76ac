// The package reader: entries of a zip archive under its asset folder, read whole, streamed
// or located as a plain range, and hostile archives refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/asset_files.h"
#include "engine/file_read.h"
#include "engine/package_asset_source.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace engine {
namespace {

using testing_support::BuildZip;
using testing_support::BuiltZip;
using testing_support::ZipEntry;
using Reason = FileReadError::Reason;

// Both texts are globals because the case tables below hold references to them instead of copies.
const std::string kText = "{\"hello\": \"world\"}\n";
// Repetitive enough that deflating it makes it much smaller.
const std::string kLong = [] {
    // The number runs from 0 to 16 and repeats, giving 14820 bytes in all, well over the 1024-byte
    // limit that one of the error cases uses.
    std::string s;
    for (int i = 0; i < 2000; ++i) s += "line " + std::to_string(i % 17) + "\n";
    return s;
}();

// The order matters: tests that damage an entry pick it by its index here, so 1 is stored.json, 2
// is deflated.txt and 3 is pack.zip. The flag true asks for compression. The first and last
// entries lie outside assets/ and must stay invisible.
BuiltZip Sample() {
    return BuildZip({{"AndroidManifest.xml", "manifest"},
                     {"assets/data/stored.json", kText},
                     {"assets/data/deflated.txt", kLong, true},
                     {"assets/addons/pack.zip", kLong},
                     {"assets/addons/packed.zip", kLong, true},
                     {"assets/strings/en.json", "{}"},
                     {"res/values.xml", "x"}});
}

class PackageTest : public ::testing::Test {
  protected:
    // Declared before the package path, which is built from it; members are initialised in the
    // order of declaration.
    testing_support::TempDir temp{"package"};
    const std::string file = temp / "app.pkg";

    void Write(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    PackageAssetSource Open(const BuiltZip& zip) const {
        Write(zip.bytes);
        return PackageAssetSource(file);
    }
    // The path by which the app and the error messages name an entry: the package file itself is
    // treated as a folder, as in app.pkg/assets/data/stored.json.
    std::string Path(const std::string& entry) const { return file + "/assets/" + entry; }
};

// Runs the same steps on stored and deflated entries, so a caller need not know how an entry is
// packed: a whole read, then a stream that can seek, read and tell its position in unpacked bytes.
TEST_F(PackageTest, ReadsStoredAndDeflatedEntriesWhole) {
    const auto package = Open(Sample());
    EXPECT_EQ(package.Root(), file + "/assets");
    struct Case {
        const char* entry;
        const std::string& expected;
    } cases[] = {{"data/stored.json", kText},
                 {"data/deflated.txt", kLong},
                 {"addons/pack.zip", kLong},
                 {"addons/packed.zip", kLong}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_TRUE(package.IsFile(c.entry));
        EXPECT_EQ(package.Read(c.entry, kMaxAuthoredFileBytes), c.expected);
        auto reader = package.Open(c.entry);
        ASSERT_EQ(reader->Size(), c.expected.size());
        // Starting at 5 and reading 7 bytes leaves the position at 12, which is checked below.
        ASSERT_TRUE(reader->Seek(5));
        std::string part(7, '\0');
        ASSERT_EQ(reader->Read(part.data(), part.size()), part.size());
        EXPECT_EQ(part, c.expected.substr(5, 7));
        EXPECT_EQ(reader->Tell(), 12u);
        // One byte past the end is refused. The seek after it is absolute, so it does not depend
        // on where the failed one left the position.
        EXPECT_FALSE(reader->Seek(c.expected.size() + 1));
        ASSERT_TRUE(reader->Seek(c.expected.size() - 2));
        // Larger than the two bytes left, so the read has to come back short.
        char tail[8];
        EXPECT_EQ(reader->Read(tail, sizeof tail), 2u) << "a read stops at the entry's end";
    }
}

TEST_F(PackageTest, OnlyTheAssetFolderIsServedAndItListsLikeAFolder) {
    const auto package = Open(Sample());
    // The manifest does exist in the archive, but beside the asset folder, so neither its own name
    // nor a way up through ".." may find it.
    EXPECT_FALSE(package.IsFile("AndroidManifest.xml"));
    EXPECT_FALSE(package.IsFile("../AndroidManifest.xml"));
    EXPECT_TRUE(package.IsFolder(""));
    EXPECT_TRUE(package.IsFolder("data"));
    // A folder name must match up to a slash: "dat" is merely the beginning of "data".
    EXPECT_FALSE(package.IsFolder("dat"));
    EXPECT_FALSE(package.IsFolder("data/stored.json"));
    EXPECT_EQ(package.List("addons"), (std::vector<std::string>{"pack.zip", "packed.zip"}));
    // An unknown folder gives an empty list, not an error.
    EXPECT_EQ(package.List("nowhere"), std::vector<std::string>{});
    // Children gives the direct names, folders included, while List goes down to the files: three
    // folders here, but five files on the next line.
    EXPECT_EQ(package.Children(""), (std::vector<std::string>{"addons", "data", "strings"}));
    EXPECT_EQ(package.List("").size(), 5u);
}

// Whoever gets a range can copy those bytes straight out of the package file, without unpacking.
// The test does just that and must end up with the entry's content.
TEST_F(PackageTest, AStoredEntryIsAPlainRangeOfThePackage) {
    const auto package = Open(Sample());
    const AssetRange range = package.StoredRange("addons/pack.zip");
    EXPECT_EQ(range.file, file);
    const std::string bytes = ReadRegularFile(file, 1u << 20);
    // Checked first because substr throws when the offset is past the end, and quietly shortens a
    // length that is too long.
    ASSERT_LE(range.offset + range.length, bytes.size());
    EXPECT_EQ(bytes.substr(range.offset, range.length), kLong);
}

// What each failing call throws, and the words of its message after the path.
TEST_F(PackageTest, EntryErrorsNameThePathAsAFoldersWould) {
    const auto package = Open(Sample());
    // The calls differ in method and return type, so each is wrapped in a function that drops the
    // result; the loop then needs one try block for them all.
    struct Case {
        const char* what;
        std::function<void()> call;
        Reason reason;
        std::string message;
    } cases[] = {
        {"missing", [&] { package.Read("data/none.json", 100); }, Reason::Missing,
         Path("data/none.json") + ": no file"},
        {"missing stream", [&] { package.Open("none.png"); }, Reason::Missing,
         Path("none.png") + ": no file"},
        {"missing range", [&] { package.StoredRange("addons/none.zip"); }, Reason::Missing,
         Path("addons/none.zip") + ": no file"},
        {"a folder", [&] { package.Read("data", 100); }, Reason::NotRegular,
         Path("data") + ": is a folder, not a regular file"},
        {"over the limit", [&] { package.Read("data/deflated.txt", 1024); }, Reason::TooLarge,
         Path("data/deflated.txt") + ": is larger than 1 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.GetReason(), c.reason);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The entry can be read whole or streamed, but its bytes in the file are deflated, so handing out
// their range would give a copier the wrong content. The error has its own type and says what to
// change in the package.
TEST_F(PackageTest, ACompressedEntryIsNoPlainRange) {
    const auto package = Open(Sample());
    try {
        package.StoredRange("addons/packed.zip");
        ADD_FAILURE() << "no error";
    } catch (const AssetNotStoredError& e) {
        EXPECT_EQ(std::string(e.what()), Path("addons/packed.zip") +
                                             ": is compressed in the package; it must be stored "
                                             "to be copied");
    }
}

// An entry whose bytes do not hold what its record says is refused when it is read.
TEST_F(PackageTest, EntriesThatLieAboutTheirBytesCannotBeRead) {
    // The entry index and the name must mean the same entry of Sample(): the index chooses the
    // record to change, the name is what gets read.
    struct Case {
        const char* what;
        std::size_t entry;  // index in Sample()
        std::size_t field;
        unsigned long value;
        const char* name;
    } cases[] = {
        {"inflates past its size", 2, testing_support::kCentralSize, 100, "data/deflated.txt"},
        {"inflates short of its size", 2, testing_support::kCentralSize, kLong.size() + 9,
         "data/deflated.txt"},
        {"wrong checksum", 1, testing_support::kCentralCrc, 12345, "data/stored.json"},
        {"stored sizes differ", 3, testing_support::kCentralSize, 10, "addons/pack.zip"},
        {"data past the directory", 3, testing_support::kCentralPackedSize, 0x7fffffff,
         "addons/pack.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltZip zip = Sample();
        // The record's start plus the field's offset gives the place of one 32-bit value. The rest
        // of the archive stays as built, so a single false statement is tested at a time.
        zip.Put32(zip.centralRecords[c.entry] + c.field, c.value);
        // Outside the try block on purpose: opening has to succeed, because these lies come to
        // light when the entry is read.
        const auto package = Open(zip);
        try {
            package.Read(c.name, kMaxAuthoredFileBytes);
            ADD_FAILURE() << "no error";
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.GetReason(), Reason::Unreadable);
            // A prefix test: the path and the general words are fixed, the detail that follows is
            // left open.
            EXPECT_EQ(std::string(e.what()).rfind(Path(c.name) + ": cannot be read", 0), 0u)
                << e.what();
        }
        EXPECT_TRUE(package.IsFile("strings/en.json")) << "the other entries stay readable";
        EXPECT_EQ(package.Read("strings/en.json", 100), "{}");
    }
}

// A package that cannot be trusted as a whole is refused when it is opened.
TEST_F(PackageTest, HostileArchivesAreRefusedWhole) {
    // Unlike a false entry, these faults make the constructor throw, so nothing of the archive is
    // served. The end record is the last 22 bytes of the sample; several cases remove it, cut it
    // or change the directory size and offset it holds.
    const BuiltZip sample = Sample();
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* why;
    } cases[] = {
        {"empty", [] { return std::string(); }, "too short"},
        {"no end record", [&] { return sample.bytes.substr(0, sample.bytes.size() - 22); },
         "no end of central directory"},
        {"central directory cut short",
         [&] {
             BuiltZip z = sample;
             // A directory record takes at least 46 bytes plus its name, so 60 bytes cannot hold
             // the sample's seven.
             z.Put32(z.bytes.size() - 22 + 12, 60);  // the directory's size
             return z.bytes;
         },
         "the central directory is cut short"},
        {"directory outside the file",
         [&] {
             BuiltZip z = sample;
             // Offset 16 of the end record holds where the directory starts; this value points far
             // past the end of the file.
             z.Put32(z.bytes.size() - 22 + 16, 0x7ffffff0);
             return z.bytes;
         },
         "the central directory lies outside the file"},
        {"its start cut off", [&] { return sample.bytes.substr(sample.directoryOffset + 10); },
         "the central directory lies outside the file"},
        {"its end cut off", [&] { return sample.bytes.substr(0, sample.bytes.size() - 3); },
         "no end of central directory"},
        {"a name with ..",
         [] {
             // The name begins with assets/, so a prefix check alone would accept it; the steps up
             // have to be followed to see that it leaves.
             return BuildZip({{"assets/../../etc/passwd", "x"}}).bytes;
         },
         "the entry 'assets/../../etc/passwd' leaves its folder"},
        {"an absolute name",
         [] {
             return BuildZip({{"/assets/a", "x"}}).bytes;
         },
         "the entry '/assets/a' leaves its folder"},
        {"a backslash",
         [] {
             return BuildZip({{"assets\\..\\a", "x"}}).bytes;
         },
         "leaves its folder"},
        {"a name twice",
         [] {
             // With two entries of one name, the path would not say which bytes it stands for.
             return BuildZip({{"assets/a.json", "1"}, {"assets/a.json", "2"}}).bytes;
         },
         "the entry 'assets/a.json' appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes());
        try {
            PackageAssetSource package(file);
            ADD_FAILURE() << "opened";
        } catch (const FileReadError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(file + ": is not a readable package: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
}

// Absence keeps its own reason, so a caller can tell it from a file that is there but is no
// package.
TEST_F(PackageTest, AMissingPackageIsAMissingFile) {
    try {
        PackageAssetSource package(temp / "none.pkg");
        ADD_FAILURE() << "opened";
    } catch (const FileReadError& e) {
        EXPECT_EQ(e.GetReason(), Reason::Missing);
    }
}

// The app's paths: under a mounted package's root they are its entries, while it is mounted.
TEST_F(PackageTest, AMountedPackageServesThePathsUnderItsRoot) {
    Write(Sample().bytes);
    const std::string stored = Path("data/stored.json");
    {
        // The mount lasts as long as this object, so the inner block sets when the package is
        // served; the checks after the block see it gone.
        AssetMount mount(std::make_shared<PackageAssetSource>(file));
        EXPECT_TRUE(IsAssetFile(stored));
        // The path is resolved before it is looked up: data/../data is the same entry as data.
        EXPECT_TRUE(IsAssetFile(file + "/assets/data/../data/stored.json"));
        EXPECT_TRUE(IsAssetFolder(file + "/assets"));
        EXPECT_EQ(ReadAssetFile(stored, 100), kText);
        EXPECT_EQ(ListAssetFiles(Path("addons")),
                  (std::vector<std::string>{"pack.zip", "packed.zip"}));
        EXPECT_EQ(AssetFolderChildren(file + "/assets/strings"),
                  std::vector<std::string>{"en.json"});
        EXPECT_EQ(StoredAssetRange(Path("addons/pack.zip")).file, file);
        EXPECT_FALSE(IsAssetFile(file + "/assets/../AndroidManifest.xml"))
            << "a path that leaves the root is no entry";
    }
    // The package is a regular file, so as a plain path nothing can lie beneath it.
    EXPECT_FALSE(IsAssetFile(stored)) << "unmounted, the path is a plain file's again";
    EXPECT_THROW(ReadAssetFile(stored, 100), FileReadError);
}

// Without a mount, paths are plain files, with the words a plain read gives.
TEST_F(PackageTest, UnmountedPathsArePlainFiles) {
    temp.Write("plain/a.txt", "abc");
    temp.Write("plain/sub/b.txt", "d");
    EXPECT_TRUE(IsAssetFile(temp / "plain/a.txt"));
    EXPECT_EQ(ReadAssetFile(temp / "plain/a.txt", 10), "abc");
    // The listing is recursive, with paths relative to the folder asked for; the children on the
    // next line are direct names, and the subfolder appears as one of them.
    EXPECT_EQ(ListAssetFiles(temp / "plain"), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(AssetFolderChildren(temp / "plain"), (std::vector<std::string>{"a.txt", "sub"}));
    // A plain file is one range from 0 over its whole length, so callers can treat it like a
    // stored entry.
    const AssetRange range = StoredAssetRange(temp / "plain/a.txt");
    EXPECT_EQ(range.offset, 0u);
    EXPECT_EQ(range.length, 3u);
    auto reader = OpenAssetFile(temp / "plain/a.txt");
    char got[4] = {};
    // Four bytes are asked for and the file has three, so the count returned is what tells how
    // much of the buffer is valid.
    EXPECT_EQ(reader->Read(got, 4), 3u);
    try {
        ReadAssetFile(temp / "plain/none.txt", 10);
        ADD_FAILURE() << "no error";
    } catch (const FileReadError& e) {
        EXPECT_EQ(std::string(e.what()), temp / "plain/none.txt" + ": no file");
    }
    EXPECT_THROW(OpenAssetFile(temp / "plain"), FileReadError);
}

}  // namespace
}  // namespace engine
