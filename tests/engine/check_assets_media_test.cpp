/*
 * Runs `ValidateAssets` over small asset folders built for each test and compares the problem
 * lines it returns. Good media are copied from the shipped assets; bad media are made by hand,
 * some of them with a correct container so that only the decoder can object. Files have to be
 * written before `Check` is called, since it reads the folder as it stands. The last test looks at
 * the process's own memory map to see which libraries the check pulled in.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        // Process ids come round again, so a folder left by a run that was cut short is cleared
        // first; `copy_file` would throw on a file already there.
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
    // The upper-case extension is deliberate: it must draw no complaint either.
    CopyShipped("fonts/DejaVuSans.ttf", "fonts/a.TTF");
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(CheckAssetsMedia, ABrokenFileNamesWhereTheJsonNamesIt) {
    // A correct PNG signature followed by text, so the file is taken for a PNG and fails further
    // in.
    Write("images/broken.png", "\x89PNG\r\n\x1a\n not really");
    // The awkward key tests JSON Pointer escaping, where `~` becomes `~0` and `/` becomes `~1`:
    // `x~/y` is reported as `x~0~1y`. The second mention of the image is only counted, as "and 1
    // more". The absent file and the path leading out of the folder must add no line of their own.
    Write("strings/list.json", R"({"a": [{"x~/y": "images/broken.png"}], "b": "images/broken.png",
                               "missing": "images/none.png", "outside": "../escape.png"})");
    const auto errors = Check();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // `rfind` with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(errors[0].rfind("images/broken.png: truncated", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("; referenced from strings/list.json: /a/0/x~0~1y and 1 more"),
              std::string::npos)
        << errors[0];
}

TEST_F(CheckAssetsMedia, AnUnreferencedShippedFileIsCheckedToo) {
    Write("fonts/extra.otf", std::string(4096, 'x'));
    const auto errors = Check();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // No JSON names this file, so the line ends without a "referenced from" part and can be
    // compared whole.
    EXPECT_EQ(errors[0], "fonts/extra.otf: not a font file");
}

// A WAV file whose chunks are all in order, with `format` as its format tag.
std::string Wav(std::uint16_t format) {
    // Lowest byte first, as RIFF wants: `le(8000, 4)` gives 40 1F 00 00 in hex.
    auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    const std::string data(64, '\x40');
    // Format tag, one channel, 8000 samples a second, 8000 bytes a second, 1 byte per frame, 8
    // bits per sample: 16 bytes, the size written before it.
    const std::string fmt =
        le(format, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    // With 64 data bytes the body is 4 + 8 + 16 + 8 + 64 = 100 bytes, and that is the RIFF size,
    // which does not count the 8 bytes in front.
    const std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" +
                             le(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// One Ogg page, first and last of its stream, carrying `payload` (under 255 bytes) with its
// checksum right: a well-formed container whatever the payload says.
std::string OggPage(const std::string& payload) {
    std::string page = "OggS";
    page += '\0';                          // version
    page += '\x06';                        // first and last page
    page += std::string(8, '\0');          // granule position
    // The length is given because the literal holds zero bytes.
    page += std::string("\x01\0\0\0", 4);  // stream serial
    page += std::string(4, '\0');          // page sequence
    page += std::string(4, '\0');          // checksum, filled below
    // One segment, whose length is the next byte. A length of 255 would mean the packet goes on in
    // another segment, hence the limit on the payload.
    page += '\x01';
    page += static_cast<char>(payload.size());
    page += payload;
    // Ogg's CRC-32 works from the highest bit down, starting at zero and with no final inversion,
    // so the more common reflected CRC-32 would give a wrong checksum.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[n] = c;
    }
    std::uint32_t crc = 0;
    // Runs over the whole page while the checksum field is still zero, as Ogg defines it; filling
    // the field first would change the result.
    for (unsigned char byte : page) crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFFu];
    // The field starts at byte 22, after 4 of capture pattern, 1 version, 1 flags, 8 granule
    // position, 4 serial and 4 sequence, and is stored lowest byte first.
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return page;
}

struct BrokenSound {
    const char* name;
    const char* file;
    std::string bytes;
    // Only the start of the message is fixed, so a case can leave the decoder's own wording open.
    const char* problemStart;
};

class CheckAssetsBrokenSound : public CheckAssetsMedia,
                               public ::testing::WithParamInterface<BrokenSound> {};

// The container's structure is right, so only decoding finds what is wrong.
TEST_P(CheckAssetsBrokenSound, IsNamedWithTheDecodersReason) {
    Write(GetParam().file, GetParam().bytes);
    const auto errors = Check();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(std::string(GetParam().file) + ": " + GetParam().problemStart, 0), 0u)
        << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, CheckAssetsBrokenSound,
    ::testing::Values(
        BrokenSound{"WavOfAnUnknownFormat", "sounds/odd.wav", Wav(0x1234), "cannot be decoded: "},
        BrokenSound{"OggThatIsNoVorbis", "sounds/text.ogg", OggPage("hello, not a sound"),
                    "cannot be decoded: not an Ogg Vorbis stream"},
        BrokenSound{"OggWithAnEmptyPage", "sounds/empty.ogg", OggPage(""), "cannot be decoded: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckAssetsMedia, APlainPcmWavPasses) {
    // The same builder as the failing WAV case with only the format tag changed to 1, PCM, which
    // shows that the rest of the hand-made file is sound.
    Write("sounds/tone.wav", Wav(1));
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

// Sounds are decoded without the mixer: loading it and its codecs, then opening and draining
// an audio device, cost more than the whole check.
TEST_F(CheckAssetsMedia, SoundsAreCheckedWithoutLoadingTheMixer) {
    CopyShipped("sounds/click1.wav", "sounds/a.wav");
    CopyShipped("sounds/click1.ogg", "sounds/a.ogg");
    ASSERT_EQ(Check(), std::vector<std::string>{});
    // The map covers the whole process, so the mixer must not be linked into this test program or
    // loaded by a test that ran earlier in it.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    // Guards the next check, which an empty or unreadable map would pass without proving anything.
    ASSERT_NE(text.str().find("libSDL2"), std::string::npos) << "the maps are not readable";
    EXPECT_EQ(text.str().find("libSDL2_mixer"), std::string::npos);
}

}  // namespace
