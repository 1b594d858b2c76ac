#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// Keeps the one direction of the source tree: a folder may include its own files and those
// of folders below it, never one above or beside it. The order is the README's.
namespace {

namespace fs = std::filesystem;

// Lowest first. Folders of one rank may not include each other.
const std::map<std::string, int> kRank = {
    {"engine", 0},   {"platform", 1},  {"common", 2},        {"loading", 3},
    {"ads", 4},      {"ads/admob", 5}, {"ads/secondary", 5}, {"app", 6},
    {"settings", 7}, {"catalogue", 8}, {"gameplay", 9},
};

// The folder of a path relative to src/ ("ads/admob/x.h" -> "ads/admob"); files at the top
// (main.cpp, the composition) have none and may include anything.
std::optional<std::string> FolderOf(const std::string& relative) {
    std::optional<std::string> best;
    for (const auto& [folder, rank] : kRank) {
        if (relative.rfind(folder + "/", 0) == 0 && (!best || folder.size() > best->size())) {
            best = folder;
        }
    }
    return best;
}

// What is wrong with `file` including `include`, or nothing.
std::optional<std::string> Violation(const std::string& file, const std::string& include) {
    const auto from = FolderOf(file);
    if (!from) return std::nullopt;
    const bool appFolder = kRank.at(*from) >= kRank.at("common");
    if (appFolder) {
        for (const char* outside : {"SDL", "curl/", "unicode/"}) {
            if (include.rfind(outside, 0) == 0) {
                return file + " includes " + include +
                       ": the app reaches outside libraries "
                       "through engine/ and platform/ only";
            }
        }
    }
    const auto to = FolderOf(include);
    if (!to) {
        // The composition sits above every folder.
        for (const char* composition : {"register_all_types", "process_wide_holders"}) {
            if (include.rfind(composition, 0) == 0) return file + " includes " + include;
        }
        return std::nullopt;
    }
    if (*from == *to) return std::nullopt;
    // A sub-folder may use the folder it sits in.
    if (from->rfind(*to + "/", 0) == 0) return std::nullopt;
    if (kRank.at(*to) < kRank.at(*from)) return std::nullopt;
    return file + " includes " + include + ": " + *to + " is not below " + *from;
}

std::vector<std::string> IncludesOf(const fs::path& file) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*[<"]([^">]+)[">])re");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, quoted)) out.push_back(m[1]);
    }
    return out;
}

TEST(IncludeOrder, Rules) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"catalogue/addon_list.cpp", "app/page_opener.h", true},
        {"catalogue/addon_list.cpp", "catalogue/addon_data.h", true},
        {"app/page_opener.cpp", "catalogue/addon_data.h", false},
        {"settings/pop_ups.cpp", "common/injected.h", true},
        {"common/wiring.h", "app/page.h", false},
        {"loading/file_loader.cpp", "ads/ads_controller.h", false},
        {"ads/admob/banner.cpp", "ads/ads_controller.h", true},
        {"ads/ads_controller.cpp", "ads/admob/banner.h", false},
        {"ads/admob/banner.cpp", "ads/secondary/units.h", false},
        {"engine/scene.cpp", "platform/paths.h", false},
        {"platform/desktop.cpp", "engine/log.h", true},
        {"engine/sdl/sdl_renderer.cpp", "SDL2/SDL.h", true},
        {"catalogue/addon_list.cpp", "SDL2/SDL.h", false},
        {"loading/web_request_raw_loader.cpp", "curl/curl.h", false},
        {"settings/locale_selector.cpp", "unicode/locid.h", false},
        {"main.cpp", "catalogue/addon_opener.h", true},
        {"app/page.cpp", "vector", true},
        {"app/register_app_types.cpp", "register_all_types.h", false},
        {"settings/app_review_installer.cpp", "process_wide_holders.h", false},
        {"main.cpp", "process_wide_holders.h", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!Violation(c.file, c.include).has_value(), c.allowed)
            << c.file << " -> " << c.include;
    }
}

TEST(IncludeOrder, SourceTreeKeepsIt) {
    const fs::path src = fs::path(ADDON_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src));
    std::vector<std::string> problems;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        for (const auto& include : IncludesOf(entry.path())) {
            if (auto v = Violation(relative, include)) problems.push_back(*v);
        }
    }
    EXPECT_GT(files, 0u);
    for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
