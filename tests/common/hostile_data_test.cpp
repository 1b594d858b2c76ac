// Mutated copies of the shipped authored data, from a fixed seed: every case is refused with
// an error naming the mutated file, none crashes the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/check_assets.h"
#include "engine/type_registry.h"
#include "register_all_types.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The cases read from this folder and write to a temporary copy of it, so a run leaves the source
// assets as they were.
const fs::path kShipped = ADDON_SOURCE_ASSETS;

// Count has to stay last: the test takes the case number modulo Count to choose a mutation. A new
// one goes before it and needs its own branch in Name and in Mutate.
enum class Mutation { DeepNesting, HugeNumber, WrongType, BadUtf8, DuplicateKey, Count };

const char* Name(Mutation m) {
    switch (m) {
        case Mutation::DeepNesting:
            return "deep nesting";
        case Mutation::HugeNumber:
            return "huge number";
        case Mutation::WrongType:
            return "wrong type";
        case Mutation::BadUtf8:
            return "bad UTF-8";
        case Mutation::DuplicateKey:
            return "duplicate key";
        default:
            return "?";
    }
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value of the document, parents before children (no recursion).
std::vector<json*> Nodes(json& root) {
    // The list is its own work queue: children are appended while the loop walks it. It goes by
    // index because push_back may move the storage and would break an iterator. For {"a": [1, 2]}
    // the result is the object, the array, 1 and 2. The pointers lead into the caller's document
    // and last only while its structure is unchanged.
    std::vector<json*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i) {
        json* node = out[i];
        if (node->is_object()) {
            for (auto& [key, child] : node->items()) out.push_back(&child);
        } else if (node->is_array()) {
            for (auto& child : *node) out.push_back(&child);
        }
    }
    return out;
}

// Gathers the nodes that satisfy the predicate and draws one of them with equal chance, or returns
// null when none does.
template <class Pred>
json* Pick(std::vector<json*>& nodes, std::mt19937& rng, Pred pred) {
    std::vector<json*> fit;
    for (json* n : nodes) {
        if (pred(*n)) fit.push_back(n);
    }
    if (fit.empty()) return nullptr;
    // The upper bound is inclusive, hence the minus one. The return above keeps an empty list from
    // wrapping it round to a huge index.
    return fit[std::uniform_int_distribution<std::size_t>(0, fit.size() - 1)(rng)];
}

// The mutated text of `doc`, or "" when the document has no place for this mutation.
std::string Mutate(json doc, Mutation m, std::mt19937& rng) {
    // The document was taken by value, so these pointers lead into a private copy that the
    // branches below can change freely.
    auto nodes = Nodes(doc);
    switch (m) {
        case Mutation::DeepNesting: {
            json* n = Pick(nodes, rng, [](const json& j) { return !j.is_structured(); });
            if (!n) return "";
            const std::string marker =
                "\x01"
                "DEEP";
            *n = marker;
            std::string text = doc.dump();
            // The brackets balance, so the text is still valid JSON, with arrays 300 levels deep
            // where a plain value stood.
            const std::string deep = std::string(300, '[') + std::string(300, ']');
            text.replace(text.find("\"\\u0001DEEP\""), 12, deep);
            return text;
        }
        case Mutation::HugeNumber: {
            json* n = Pick(nodes, rng, [](const json& j) { return j.is_number(); });
            if (!n) return "";
            // Beyond a float, and no whole number any integer field takes.
            *n = -3.4e39 * (std::uniform_int_distribution<int>(0, 1)(rng) ? 1 : -1);
            return doc.dump();
        }
        case Mutation::WrongType: {
            json* n = Pick(nodes, rng, [](const json& j) { return j.is_string(); });
            if (!n) return "";
            *n = json::array({true});
            return doc.dump();
        }
        case Mutation::BadUtf8: {
            json* n = Pick(nodes, rng, [](const json& j) { return j.is_string(); });
            if (!n) return "";
            *n = "\x01"
                 "UTF";
            // The bad bytes go in after dumping, because dump() throws on a string that is not
            // valid UTF-8.
            std::string text = doc.dump();
            // The escaped marker is 6 + 3 = 9 characters and its quotes stay. C3 opens a two-byte
            // sequence that 28 cannot continue, and FF occurs nowhere in UTF-8.
            text.replace(text.find("\\u0001UTF"), 9, "\xC3\x28\xFF");
            return text;
        }
        case Mutation::DuplicateKey: {
            json* n = Pick(nodes, rng, [](const json& j) { return j.is_object() && !j.empty(); });
            if (!n) return "";
            const std::string key = n->begin().key();
            (*n)[key +
                 "\x01"
                 "DUP"] = 0;
            std::string text = doc.dump();
            const std::string dumped = json(key +
                                            "\x01"
                                            "DUP")
                                           .dump();
            text.replace(text.find(dumped), dumped.size(), json(key).dump());
            return text;
        }
        default:
            return "";
    }
}

TEST(HostileData, EveryMutationIsACleanErrorNamingTheFile) {
    std::vector<std::string> files;  // asset paths of the shipped JSON files
    for (const char* dir : {"templates", "data", "strings"}) {
        for (const auto& e : fs::recursive_directory_iterator(kShipped / dir)) {
            if (e.is_regular_file() && e.path().extension() == ".json") {
                files.push_back(e.path().lexically_relative(kShipped).generic_string());
            }
        }
    }
    // Directory order is unspecified. Sorting makes the seeded draws below pick the same files
    // from the same folder.
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 10u);

    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);
    std::mt19937 rng(20261224);
    constexpr int kCases = 40;
    int run = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string file =
            files[std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(rng)];
        // The mutations take turns: 40 cases over five kinds give each kind eight tries, while the
        // file and the place in it are drawn at random.
        const auto m = static_cast<Mutation>(i % static_cast<int>(Mutation::Count));
        const std::string text = Mutate(json::parse(Read(kShipped / file)), m, rng);
        // The drawn file may have no place for this mutation, for instance no number in it. Such a
        // case is not counted in run.
        if (text.empty()) continue;
        SCOPED_TRACE(file + ": " + Name(m));

        const fs::path root = fs::temp_directory_path() /
                              ("hostile-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& e : fs::directory_iterator(kShipped)) {
            fs::copy(e.path(), root / e.path().filename(), fs::copy_options::recursive);
        }
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the check reads it.
        std::ofstream(root / file, std::ios::binary | std::ios::trunc) << text;

        const auto errors = engine::ValidateAssets(root.string(), registry);
        fs::remove_all(root);
        ++run;
        if (errors.empty()) {
            // Where the accepted change sits, for the report.
            std::string where;
            // The accepted text may still be one this parser rejects, and then the place stays
            // empty. Otherwise both documents are flattened to pairs of JSON pointer and value,
            // and the pointers that are new or changed are listed.
            try {
                const auto before = json::parse(Read(kShipped / file)).flatten();
                const auto after = json::parse(text).flatten();
                for (const auto& [k, v] : after.items()) {
                    if (!before.contains(k) || before[k] != v) where += k + " ";
                }
            } catch (const json::exception&) {
            }
            ADD_FAILURE() << "accepted, changed at " << where;
            continue;
        }
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(file) != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
    // At least 30 of the 40 cases must have reached the check, so the test cannot pass by skipping
    // most of them.
    EXPECT_GE(run, kCases * 3 / 4);
}

}  // namespace
