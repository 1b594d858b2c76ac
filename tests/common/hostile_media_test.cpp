// Damaged copies of the shipped images, sounds and fonts, from a fixed seed: every case is
// refused with an error naming the damaged file, none crashes the check.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/check_assets.h"
#include "engine/type_registry.h"
#include "register_all_types.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShippedAssets = ADDON_SOURCE_ASSETS;

using Bytes = std::vector<char>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class Damage { Truncated, Corrupted, RandomBytes };

const char* Name(Damage d) {
    switch (d) {
        case Damage::Truncated:
            return "truncated";
        case Damage::Corrupted:
            return "corrupted";
        default:
            return "random bytes";
    }
}

Bytes Apply(Bytes bytes, Damage d, std::mt19937& rng) {
    auto pick = [&](std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
    };
    auto byte = [&] { return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); };
    switch (d) {
        case Damage::Truncated:
            bytes.resize(pick(1, bytes.size() - 1));
            break;
        case Damage::Corrupted: {
            const Bytes before = bytes;
            const std::size_t at = pick(0, bytes.size() - 16);
            while (bytes == before) {
                for (std::size_t i = at; i < at + 16; ++i) bytes[i] = byte();
            }
            break;
        }
        case Damage::RandomBytes:
            for (auto& b : bytes) b = byte();
            break;
    }
    return bytes;
}

struct Target {
    std::string file;  // asset path
    bool referenced;   // named in the shipped JSON, not only shipped
    bool checksummed;  // a damaged byte anywhere can be told
};

class HostileMedia : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("hostile-media-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& e : fs::directory_iterator(kShippedAssets))
            fs::copy(e.path(), root_ / e.path().filename(), fs::copy_options::recursive);
        // No JPEG ships; one made from a shipped picture stands in for it.
        SDL_Surface* picture = IMG_Load((kShippedAssets / kIcon).c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        ASSERT_EQ(IMG_SaveJPG(picture, (root_ / kJpeg).c_str(), 80), 0) << IMG_GetError();
        SDL_FreeSurface(picture);
        app::RegisterAllTypes(registry_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<std::string> Check() { return engine::ValidateAssets(root_.string(), registry_); }

    static constexpr const char* kIcon = "images/catalogue/icons/forest_cabin.png";
    static constexpr const char* kJpeg = "images/catalogue/icons/forest_cabin_copy.jpg";
    fs::path root_;
    engine::TypeRegistry registry_;
};

TEST_F(HostileMedia, EveryDamagedFileIsACleanErrorNamingIt) {
    const std::vector<Target> targets = {
        {kIcon, true, true},
        {kJpeg, false, false},
        {"sounds/click1.wav", true, false},
        {"sounds/click1.ogg", false, true},
        {"fonts/DejaVuSans.ttf", true, true},
    };
    // The undamaged folder, the made JPEG included, passes.
    ASSERT_EQ(Check(), std::vector<std::string>{});

    std::mt19937 rng(20261224);
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : targets) {
            for (Damage d : {Damage::Truncated, Damage::Corrupted, Damage::RandomBytes}) {
                // JPEG and WAV carry no checksum: damage inside the picture or the samples
                // decodes as noise, which no check can tell from the real thing.
                if (d == Damage::Corrupted && !t.checksummed) continue;
                const Bytes original = ReadBytes(root_ / t.file);
                ASSERT_GT(original.size(), 64u) << t.file;
                const Bytes damaged = Apply(original, d, rng);
                SCOPED_TRACE(t.file + ": " + Name(d) + " to " + std::to_string(damaged.size()));
                Write(root_ / t.file, damaged);
                const auto errors = Check();
                Write(root_ / t.file, original);

                const auto line = std::find_if(
                    errors.begin(), errors.end(),
                    [&](const std::string& e) { return e.rfind(t.file + ": ", 0) == 0; });
                if (line == errors.end()) {
                    ADD_FAILURE() << "accepted: " << ::testing::PrintToString(errors);
                    continue;
                }
                if (t.referenced) {
                    // The JSON file and pointer of the first place that names it.
                    EXPECT_NE(line->find("; referenced from "), std::string::npos) << *line;
                    EXPECT_NE(line->find(".json: /"), std::string::npos) << *line;
                }
            }
        }
    }
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

}  // namespace
