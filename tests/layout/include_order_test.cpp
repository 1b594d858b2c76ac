/*
 * Checks the include lines of the source tree against a ranking of its folders. The ranking is
 * parsed into a lookup of folder to rank, and one function turns a pair of file and include into a
 * message, or into nothing when the pair is allowed. A table of sample pairs tests that function
 * against the shipped ranking, and a small ranking written in the test covers the parser. The last
 * test reads the real sources, passes each include through the same function and reports all
 * problems together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Keeps the one direction of the source tree: a folder may include its own files and those
// of folders below it, never one above or beside it. The order is src/folder_order.txt's.
namespace {

namespace fs = std::filesystem;

// A lower rank means a lower folder, and folders written on one line share a rank. The number
// counts only lines that name a folder, so blank and comment lines leave no gaps.
struct Order {
    std::map<std::string, int> rank;   // folder relative to src/ -> line number
    std::set<std::string> outside;     // folders that may include SDL, libcurl, ICU
    std::set<std::string> topFolders;  // first components ("engine", "ads", ...)
};

// Reads one rank per line: folder names split by spaces, then optionally a bar and flags, then
// optionally a comment. A folder named twice keeps the later rank.
Order ParseOrder(std::istream& in) {
    Order order;
    std::string line;
    int rank = 0;
    while (std::getline(in, line)) {
        // The comment is cut first, so a bar inside it can't be taken for the start of the flags.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::string flags;
        if (const auto bar = line.find('|'); bar != std::string::npos) {
            flags = line.substr(bar + 1);
            line.erase(bar);
        }
        std::istringstream words(line);
        std::vector<std::string> folders;
        for (std::string w; words >> w;) folders.push_back(w);
        // Must come before the rank is raised, or blank and comment lines would use up ranks.
        if (folders.empty()) continue;
        ++rank;
        for (const auto& f : folders) {
            order.rank[f] = rank;
            // Without a slash find gives npos and substr keeps the whole name: "mid/a" yields
            // "mid", and "low" yields "low".
            order.topFolders.insert(f.substr(0, f.find('/')));
            // The flag holds for each folder on the line, but not for their subfolders, which need
            // a flag of their own.
            if (flags.find("outside") != std::string::npos) order.outside.insert(f);
        }
    }
    return order;
}

// Read on the first call and shared from then on. If the file can't be opened, the result is an
// empty order rather than an error, which is why the source tree test first asserts that it has
// ranks.
const Order& ShippedOrder() {
    static const Order order = [] {
        std::ifstream in(fs::path(ADDON_SOURCE_DIR) / "src" / "folder_order.txt");
        return ParseOrder(in);
    }();
    return order;
}

// Cuts at the last slash: "ads/admob/banner.cpp" gives "ads/admob". A file directly in src/ gives
// an empty string, which the rules below treat as the composition. Paths must use forward slashes.
std::string FolderOf(const std::string& relative) {
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

// An include of the project's own sources: it names one of the tree's folders.
bool IsProjectInclude(const Order& order, const std::string& include) {
    const auto slash = include.find('/');
    // A name without a slash is normally a standard header such as "vector". The exceptions are
    // the composition headers, matched by prefix: rfind with position 0 can only match at the
    // start.
    if (slash == std::string::npos) {
        for (const char* composition : {"register_all_types", "process_wide_holders"}) {
            if (include.rfind(composition, 0) == 0) return true;
        }
        return false;
    }
    // Only the first component has to be known. "catalogue/x/y.h" thus counts as the project's own
    // and is later refused as unranked, instead of passing as a foreign header.
    return order.topFolders.count(include.substr(0, slash)) > 0;
}

// What is wrong with `file` (relative to src/) including `include`, or nothing.
std::optional<std::string> Violation(const Order& order, const std::string& file,
                                     const std::string& include) {
    // The order of the checks matters. Outside libraries are tested before the project check,
    // because "SDL2/SDL.h" names no folder of the tree and would otherwise be let through there.
    const auto from = FolderOf(file);
    if (from.empty()) return std::nullopt;  // the composition sits above every folder
    const auto fromRank = order.rank.find(from);
    if (fromRank == order.rank.end()) {
        return file + ": its folder " + from + " is not in src/folder_order.txt";
    }
    // Looks up the exact folder of the file. The prefix "SDL" covers both "SDL.h" and
    // "SDL2/SDL.h".
    if (!order.outside.count(from)) {
        for (const char* outside : {"SDL", "curl/", "unicode/"}) {
            if (include.rfind(outside, 0) == 0) {
                return file + " includes " + include +
                       ": outside libraries are reached through engine/sdl/ and platform/ only";
            }
        }
    }
    if (!IsProjectInclude(order, include)) return std::nullopt;
    const auto to = FolderOf(include);
    // An include gets here without a folder only if it is one of the composition headers. Files
    // directly in src/ returned earlier, so they may still include them.
    if (to.empty()) return file + " includes " + include + ": the composition is above all";
    // Has to precede the rank comparison, which refuses equal ranks and would forbid a folder its
    // own headers.
    if (to == from) return std::nullopt;
    const auto toRank = order.rank.find(to);
    if (toRank == order.rank.end()) {
        return file + " includes " + include + ": " + to + " is not in src/folder_order.txt";
    }
    // Strictly lower: two folders on one line, such as "mid/a" and "mid/b", may not include each
    // other.
    if (toRank->second < fromRank->second) return std::nullopt;
    return file + " includes " + include + ": " + to + " is not below " + from;
}

// Accepts quoted and angle-bracket includes, with spaces around the hash. The pattern is tied to
// the start of the line, so an include behind // is not counted.
std::vector<std::string> IncludesOf(const fs::path& file) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*[<"]([^">]+)[">])re");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        // The match points into `line`, so the path is copied out before the next read overwrites
        // it.
        if (std::regex_search(line, m, quoted)) out.push_back(m[1]);
    }
    return out;
}

struct Case {
    const char* file;
    const char* include;
    bool allowed;
};

// Used for the failure message, so a wrong row is named by its file and include.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.file << " -> " << c.include << (c.allowed ? " (allowed)" : " (refused)");
}

TEST(IncludeOrder, Rules) {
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
        {"platform/desktop/desktop.cpp", "engine/log.h", true},
        {"catalogue/addon_list.cpp", "SDL2/SDL.h", false},
        {"loading/web_request_raw_loader.cpp", "curl/curl.h", false},
        {"settings/locale_selector.cpp", "unicode/locid.h", false},
        {"main.cpp", "catalogue/addon_opener.h", true},
        {"app/page.cpp", "vector", true},
        {"app/register_app_types.cpp", "register_all_types.h", false},
        // Unranked folders fail, on either side.
        {"engine/x/y.cpp", "catalogue/addon_data.h", false},
        {"engine/x/y.cpp", "engine/log.h", false},
        {"catalogue/addon_list.cpp", "catalogue/x/y.h", false},
        // Inside the engine: the core, then the interface layer, then SDL at the edge.
        {"engine/ui/script.cpp", "engine/scene.h", true},
        {"engine/script.cpp", "engine/ui/input.h", false},
        {"engine/render.cpp", "engine/sdl/image_codec.h", false},
        {"engine/ui/graphic.cpp", "engine/sdl/text_cache.h", false},
        {"engine/sdl/sdl_events.cpp", "engine/ui/screen.h", true},
        {"engine/sdl/sdl_renderer.cpp", "SDL2/SDL.h", true},
        {"engine/render.cpp", "SDL2/SDL.h", false},
        {"engine/ui/input.cpp", "SDL.h", false},
        // Platform services: shared interfaces at the top, composition above every service.
        {"platform/web/curl_request.cpp", "curl/curl.h", true},
        {"platform/web/request_base.cpp", "platform/files/file_errors.h", true},
        {"platform/files/desktop_file_system.cpp", "platform/web/web_request.h", false},
        {"platform/ads/desktop_ads.cpp", "platform/web/web_request.h", false},
        {"platform/ads/desktop_ads.cpp", "platform/localization.h", true},
        {"platform/services.cpp", "platform/web/web_request.h", false},
        {"platform/desktop/desktop.cpp", "platform/java/java_bridge.h", true},
        {"platform/java/jni_java_bridge.cpp", "platform/desktop/desktop.h", false},
        {"common/injected.h", "platform/desktop/desktop.h", true},
        {"settings/app_review_installer.cpp", "process_wide_holders.h", false},
        {"main.cpp", "process_wide_holders.h", true},
    };
    // A row is allowed exactly when there is no violation. The rows run against the shipped order
    // file, so a change of ranks there can call for a change in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(!Violation(ShippedOrder(), c.file, c.include).has_value(), c.allowed) << c;
    }
}

// Four folders on three ranks: "low" is 1, the two "mid" folders are 2 and "high" is 3.
TEST(IncludeOrder, TheOrderFileIsReadAsWritten) {
    std::istringstream text(
        "# comment\n"
        "low\n"
        "\n"
        "mid/a mid/b | outside  # two of one rank\n"
        "high\n");
    const Order order = ParseOrder(text);
    // Stops here if a folder is absent, since at() below would throw for it.
    ASSERT_EQ(order.rank.size(), 4u);
    EXPECT_LT(order.rank.at("low"), order.rank.at("mid/a"));
    EXPECT_EQ(order.rank.at("mid/a"), order.rank.at("mid/b"));
    EXPECT_LT(order.rank.at("mid/b"), order.rank.at("high"));
    EXPECT_TRUE(order.outside.count("mid/b"));
    EXPECT_FALSE(order.outside.count("high"));
    EXPECT_TRUE(Violation(order, "mid/a/x.cpp", "high/y.h").has_value());
    EXPECT_FALSE(Violation(order, "high/x.cpp", "mid/a/y.h").has_value());
    EXPECT_TRUE(Violation(order, "mid/a/x.cpp", "mid/b/y.h").has_value());
}

// Works in both directions: no source may break the order, and the order may not name a folder
// that holds no sources.
TEST(IncludeOrder, SourceTreeKeepsIt) {
    const fs::path src = fs::path(ADDON_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src));
    const Order& order = ShippedOrder();
    ASSERT_FALSE(order.rank.empty()) << "src/folder_order.txt names no folder";
    std::vector<std::string> problems;
    std::set<std::string> foldersWithSources;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        // The generic form has forward slashes on every platform, as the folder names in the order
        // file do.
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        if (!FolderOf(relative).empty()) foldersWithSources.insert(FolderOf(relative));
        for (const auto& include : IncludesOf(entry.path())) {
            if (auto v = Violation(order, relative, include)) problems.push_back(*v);
        }
    }
    // Without any source files the loop above would find no problems and pass unnoticed.
    EXPECT_GT(files, 0u);
    // Catches names left behind when a folder is moved or removed. Only files directly inside
    // count, so a folder with sources just in its subfolders is reported too.
    for (const auto& [folder, rank] : order.rank) {
        if (!foldersWithSources.count(folder)) {
            problems.push_back("src/folder_order.txt names " + folder + ", which has no sources");
        }
    }
    // One failure per problem, so a single run lists them all.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
