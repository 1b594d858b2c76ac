// The installer's copy out of a package: a stored entry is a plain ranged copy of the package
// file; what cannot be copied that way says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/asset_files.h"
#include "engine/package_asset_source.h"
#include "platform/web/desktop_web_request.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

using namespace std::chrono_literals;
using platform::WebRequestState;

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Bytes without a
// pattern also make a copy from a wrong offset show up.
std::string RandomBytes(std::size_t n) {
    std::mt19937 rng(777);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PackageCopyTest : public ::testing::Test {
  protected:
    // Declared first, because the two paths below are built from it.
    testing_support::TempDir temp{"package-copy"};
    const std::string file = temp / "app.pkg";
    const std::string sink = temp / "sink.bin";
    // 307217 bytes: with chunks of 4096 that is 75 full ones and a last one of 17, so the short
    // final chunk is tested too.
    const std::string addon = RandomBytes(300 * 1024 + 17);
    std::unique_ptr<engine::AssetMount> mount;

    void SetUp() override {
        // The stored entry lies between others, so a copy with wrong bounds picks up bytes that
        // aren't its own. The `true` marks the compressed entry.
        const auto zip = testing_support::BuildZip({{"assets/first.txt", "first"},
                                                    {"assets/addons/a.zip", addon},
                                                    {"assets/addons/packed.zip", addon, true},
                                                    {"assets/last.txt", "last"}});
        // The unnamed stream closes here, so the package is complete on disk before it is opened
        // below.
        std::ofstream(file, std::ios::binary) << zip.bytes;
        auto package = std::make_shared<engine::PackageAssetSource>(file);
        // Taken before the move below, which leaves `package` null.
        root_ = package->Root();
        mount = std::make_unique<engine::AssetMount>(std::move(package));
    }

    // Runs the copy of `location` to the sink; the request when it has finished.
    std::unique_ptr<platform::WebRequest> Copy(const std::string& location) {
        platform::WebRequestOptions options;
        // Small chunks make the copy take many steps instead of one.
        options.localChunkBytes = 4096;
        platform::DesktopWebRequestFactory factory(root_, options);
        auto request = factory.CreateGet(location);
        request->SetFileSink(sink, true);
        request->Send();
        // A copy that never finishes ends the wait after 20 seconds, and the caller's check of the
        // state then fails instead of the test hanging.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (request->State() == WebRequestState::InProgress &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(200us);
        }
        return request;
    }

  private:
    std::string root_;
};

TEST_F(PackageCopyTest, AStoredEntryCopiesByteForByte) {
    auto request = Copy("addons/a.zip");
    EXPECT_EQ(request->State(), WebRequestState::Success) << request->Error();
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    // EXPECT_TRUE on the comparison, where EXPECT_EQ would print 300 KB of binary on a failure.
    EXPECT_TRUE(ReadAll(sink) == addon) << "exactly the entry, nothing of its neighbours";
}

TEST_F(PackageCopyTest, WhatCannotBeCopiedSaysWhy) {
    // The whole error text is compared. A compressed entry exists but can't be copied as a range,
    // so it is a processing error with code 0; a folder answers 404 just as a missing file does.
    struct Case {
        const char* location;
        WebRequestState state;
        long code;
        std::string error;
    } cases[] = {
        {"addons/packed.zip", WebRequestState::DataProcessingError, 0,
         file + "/assets/addons/packed.zip: is compressed in the package; it must be stored to "
                "be copied"},
        {"addons/none.zip", WebRequestState::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
        {"addons", WebRequestState::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        auto request = Copy(c.location);
        EXPECT_EQ(request->State(), c.state);
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Error(), c.error);
    }
}

TEST_F(PackageCopyTest, APackageCutShortAfterItOpenedFailsTheCopy) {
    // Cuts the file to 102400 bytes, less than the entry's 307217, so the copy must run out of
    // data. SetUp opened the package while it was whole; a zip's directory is at its end and is
    // now gone from the file.
    ASSERT_EQ(::truncate(file.c_str(), 100 * 1024), 0);
    auto request = Copy("addons/a.zip");
    EXPECT_EQ(request->State(), WebRequestState::DataProcessingError);
    EXPECT_EQ(request->Error(), "Failed to receive data: the package ends inside the file");
}

}  // namespace
