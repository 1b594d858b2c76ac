// Only regular files are read, within a limit; nothing else may block or exhaust a reader.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/file_read.h"
#include "render/render_test_util.h"

namespace {

using engine::FileReadError;
using engine::ReadRegularFile;
using Reason = FileReadError::Reason;

// The stream is a temporary, destroyed at the end of the statement, which flushes and closes the
// file before the caller reads it back. Binary mode keeps the bytes as given.
void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

TEST(FileReadTest, AFileWithinTheLimitIsReadWhole) {
    render_test::TempDir dir;
    std::string content = "{\"a\": 1}\n";
    content.append(5000, 'x').append("\0z");
    Write(dir.File("in.json"), content);
    // The limit equals the file's size, so it is inclusive: exactly that many bytes still pass,
    // while one byte over is refused, as big.json shows below.
    EXPECT_EQ(ReadRegularFile(dir.File("in.json"), content.size()), content);
    Write(dir.File("empty.json"), "");
    EXPECT_EQ(ReadRegularFile(dir.File("empty.json"), 10), "");
    // Through a link to a regular file, as a user's dotfiles often are.
    std::filesystem::create_symlink(dir.File("in.json"), dir.File("link.json"));
    EXPECT_EQ(ReadRegularFile(dir.File("link.json"), content.size()), content);
}

// Opening a FIFO with no writer blocks a plain reader, and /dev/zero has no end, so reading before
// checking the type would hang the test or use up memory. Each case must end in an exception whose
// reason and text match the table.
TEST(FileReadTest, WhatIsNotARegularFileOrTooLargeIsRefusedAtOnceNamingTheFile) {
    render_test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.json").c_str(), 0600), 0);
    Write(dir.File("big.json"), std::string(1025, 'x'));
    std::filesystem::create_directories(dir.File("folder.json"));
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.json"));
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling.json"));
    // A listening socket in the folder.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed because the copy below adds no terminator: the byte after the path stays zero, and
    // the strict size comparison leaves room for it.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.File("s.json");
    const bool haveSocket = sockPath.size() < sizeof addr.sun_path;
    if (haveSocket) {
        sockPath.copy(addr.sun_path, sockPath.size());
        // Binding is what puts the socket's node in the folder. A path too long for sun_path skips
        // this, and the loop then skips s.json as well.
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }

    struct Case {
        const char* name;
        Reason reason;
        const char* problem;
    };
    const Case cases[] = {
        {"fifo.json", Reason::NotRegular, "is a FIFO, not a regular file"},
        {"zero.json", Reason::NotRegular, "is a character device, not a regular file"},
        {"folder.json", Reason::NotRegular, "is a folder, not a regular file"},
        {"s.json", Reason::NotRegular, "is a socket, not a regular file"},
        {"big.json", Reason::TooLarge, "is larger than 1 KiB"},
        {"missing.json", Reason::Missing, "no file"},
        {"dangling.json", Reason::Missing, "no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "s.json" && !haveSocket) continue;
        const auto start = std::chrono::steady_clock::now();
        // Stays empty when the read returns normally. The exception is copied out so that the time
        // is checked first and the assertions run outside the handler.
        std::optional<FileReadError> error;
        try {
            (void)ReadRegularFile(dir.File(c.name), 1024);
        } catch (const FileReadError& e) {
            error = e;
        }
        // Generous for a loaded machine; a blocked open would never come back at all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        ASSERT_TRUE(error) << "accepted";
        EXPECT_EQ(error->GetReason(), c.reason);
        EXPECT_EQ(error->Problem(), c.problem);
        EXPECT_EQ(std::string(error->what()), dir.File(c.name) + ": " + c.problem);
    }
    ::close(sock);
}

TEST(FileReadTest, AnUnreadableFileSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads through permissions";
    render_test::TempDir dir;
    // Written before its mode is cleared, and far below the limit, so the missing permission is
    // what stops the read.
    Write(dir.File("secret.json"), "{}");
    ::chmod(dir.File("secret.json").c_str(), 0);
    try {
        (void)ReadRegularFile(dir.File("secret.json"), 1024);
        ADD_FAILURE() << "read";
    } catch (const FileReadError& e) {
        EXPECT_EQ(e.GetReason(), Reason::Unreadable);
        EXPECT_EQ(e.Problem(), "cannot be read: Permission denied");
    }
}

TEST(FileReadTest, AHugePathIsCutInTheMessage) {
    // The path is 13 + 100000 bytes long; the message must stay under 400 and say that bytes were
    // dropped.
    const std::string path = "/nonexistent/" + std::string(100000, 'p');
    try {
        (void)ReadRegularFile(path, 1024);
        ADD_FAILURE() << "read";
    } catch (const FileReadError& e) {
        EXPECT_LT(std::string(e.what()).size(), 400u);
        EXPECT_NE(std::string(e.what()).find("more bytes)"), std::string::npos) << e.what();
    }
}

// The limit counts bytes. Nine a's, a two-byte character and five b's make 16 bytes; a cut at 10
// would split the character, so 9 bytes are kept and 16 - 9 = 7 are reported as dropped.
TEST(FileReadTest, ShortenedCutsAtACharacterBoundary) {
    EXPECT_EQ(engine::Shortened("short", 10), "short");
    EXPECT_EQ(engine::Shortened(std::string(20, 'a'), 10), "aaaaaaaaaa... (10 more bytes)");
    // "я" is two bytes: a cut in its middle moves before it.
    EXPECT_EQ(engine::Shortened("aaaaaaaaaя" + std::string(5, 'b'), 10),
              "aaaaaaaaa... (7 more bytes)");
}

}  // namespace
