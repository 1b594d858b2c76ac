/*
 * Runs ValidateAssets over a temporary asset tree and compares the error strings it returns. Each
 * test fills the tree with shipped files or handwritten content and then calls the check once. The
 * type registry stays empty so that errors can come only from the media files and the places that
 * refer to them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/check_assets.h"
#include "engine/type_registry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShipped = ADDON_SOURCE_ASSETS;

class CheckAssetsMedia : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("check-media-" + std::to_string(::getpid()));
        // Clears leftovers from an earlier process with the same id, since copy_file fails when
        // its target exists. The directory itself appears with the first Write or CopyShipped.
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file, std::ios::binary) << text;
    }
    void CopyShipped(const std::string& from, const std::string& to) {
        fs::create_directories((root_ / to).parent_path());
        fs::copy_file(kShipped / from, root_ / to);
    }
    std::vector<std::string> Check() { return engine::ValidateAssets(root_.string(), registry_); }

    fs::path root_;
    engine::TypeRegistry registry_;  // no types: only the media check speaks
};

TEST_F(CheckAssetsMedia, GoodMediaPass) {
    CopyShipped("images/catalogue/icons/forest_cabin.png", "images/a.png");
    CopyShipped("sounds/click1.wav", "sounds/a.wav");
    CopyShipped("sounds/click1.ogg", "sounds/a.ogg");
    // The upper-case extension must not turn a good font into an error.
    CopyShipped("fonts/DejaVuSans.ttf", "fonts/a.TTF");
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(CheckAssetsMedia, ABrokenFileNamesWhereTheJsonNamesIt) {
    Write("images/broken.png", "\x89PNG\r\n\x1a\n not really");
    // The key x~/y needs JSON Pointer escaping: ~ becomes ~0 and / becomes ~1, which gives
    // /a/0/x~0~1y. The second use, under b, is only counted, as "and 1 more". The absent file and
    // the path outside the root add no error to this check's result.
    Write("strings/list.json", R"({"a": [{"x~/y": "images/broken.png"}], "b": "images/broken.png",
                               "missing": "images/none.png", "outside": "../escape.png"})");
    const auto errors = Check();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("images/broken.png: truncated", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("; referenced from strings/list.json: /a/0/x~0~1y and 1 more"),
              std::string::npos)
        << errors[0];
}

TEST_F(CheckAssetsMedia, AnUnreferencedShippedFileIsCheckedToo) {
    // No JSON names this font, so the error must come from walking the files and must carry no
    // "referenced from" part.
    Write("fonts/extra.otf", std::string(4096, 'x'));
    const auto errors = Check();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "fonts/extra.otf: not a font file");
}

}  // namespace
