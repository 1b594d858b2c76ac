/*
 * Turns a JSON catalogue list into checked AddonData entries. The registered asset's Addons field
 * and FromJson both go through CompileAddons, so a packaged and a downloaded list meet the same
 * rules. Compiling checks and logs every entry once and returns an apply function, which then
 * copies the kept entries and the skip messages into a list object. Entry hands out single entries
 * that keep their whole list alive.
 */
#include "catalogue/addon_data.h"

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "loading/file_loader.h"
#include "platform/sha256.h"

namespace app {

void AddonData::Describe(engine::TypeDescription<AddonData>& d) {
    d.Field("Key", &AddonData::Key)
        .Field("Versions", &AddonData::Versions)
        .Field("Icon", &AddonData::Icon)
        .Field("Screenshots", &AddonData::Screenshots)
        .Field("FileKey", &AddonData::FileKey)
        .Field("Sha256", &AddonData::Sha256)
        .Field("Size", &AddonData::Size);
}

std::string FileKeyProblem(const std::string& fileKey) {
    // The key rule reports by throwing, so its message is turned into this function's result;
    // empty means no problem.
    try {
        CheckFileKey(fileKey);  // the loader's own rule: relative, inside its folder
    } catch (const engine::ArgumentError& e) {
        return e.what();
    }
    // Stricter for authored data: these would only fail later, at install time.
    if (fileKey.find('\\') != std::string::npos) return "The file key holds a backslash";
    if (fileKey.back() == '/') return "The file key names a folder, not a file";
    // Iterating a path yields its components, so "a/./b.zip" is refused here while "a/.b" passes:
    // a part must equal "." exactly.
    for (const auto& part : std::filesystem::path(fileKey)) {
        if (part == ".") return "The file key holds a '.' component";
    }
    return {};
}

namespace {

// A problem of one entry: the field's pointer below the entry and what is wrong.
struct EntryProblem {
    std::string field;
    std::string problem;
};

// What would be unsafe or broken at install time; `earlier` are the entries kept so far.
std::optional<EntryProblem> CheckEntry(const AddonData& a, const std::vector<AddonData>& earlier) {
    // The first problem found is the one reported, so the order of the checks decides the message
    // for an entry with several.
    if (a.Key.empty()) return EntryProblem{"/Key", "is empty"};
    if (auto problem = FileKeyProblem(a.FileKey); !problem.empty()) {
        return EntryProblem{"/FileKey", problem};
    }
    if (!a.Sha256.empty() && !platform::IsSha256Hex(a.Sha256)) {
        return EntryProblem{"/Sha256", "is not 64 lowercase hex digits"};
    }
    // -1 means that no size was given and is judged together with the checksum below; -2 is
    // refused here.
    if (a.Size < -1) return EntryProblem{"/Size", "is negative"};
    // Checksum and size come as a pair, both given or both absent. A size of 0 counts as given, so
    // it needs a checksum too.
    if (a.Sha256.empty() && a.Size >= 0) return EntryProblem{"/Sha256", "is missing"};
    if (!a.Sha256.empty() && a.Size < 0) return EntryProblem{"/Size", "is missing"};
    // The limit itself, 4294967296 bytes, is still accepted.
    if (a.Size > kMaxAddonFileBytes) {
        EntryProblem problem{"/Size", "is above the limit of "};
        problem.problem += std::to_string(kMaxAddonFileBytes);
        problem.problem += " bytes";
        return problem;
    }
    if (!a.Icon) return EntryProblem{"/Icon", "no icon"};
    for (std::size_t s = 0; s < a.Screenshots.size(); ++s) {
        if (!a.Screenshots[s]) {
            return EntryProblem{"/Screenshots/" + std::to_string(s), "empty screenshot"};
        }
    }
    // Only kept entries are compared: the first usable entry wins a shared key, and a skipped one
    // does not block a later entry with its key.
    for (const AddonData& e : earlier) {
        if (e.Key == a.Key) return EntryProblem{"/Key", "the key is used twice"};
    }
    return std::nullopt;
}

// "<file>: <pointer>: <problem>" of a TemplateError, split at its pointer.
EntryProblem SplitError(const std::string& message, const std::string& file,
                        const std::string& entryPointer) {
    // With file "c.json" and entry pointer "/Addons/2", the message "c.json: /Addons/2/Size: bad
    // type" gives the field "/Size" and the problem "bad type".
    std::string rest = message;
    if (rest.rfind(file + ": ", 0) == 0) rest = rest.substr(file.size() + 2);
    if (rest.rfind(entryPointer, 0) == 0) {
        const std::size_t colon = rest.find(": ");
        if (colon != std::string::npos) {
            return {rest.substr(entryPointer.size(), colon - entryPointer.size()),
                    rest.substr(colon + 2)};
        }
    }
    // A message of another shape keeps its text as the problem and names no field.
    return {"", rest};
}

engine::FieldApply CompileAddons(const nlohmann::json& value, engine::ParseContext& context) {
    // This stands outside the per-entry try below, so an error thrown here ends the whole compile
    // instead of skipping one entry.
    context.ExpectArray(value, "a list of catalogue entries");
    std::vector<AddonData> kept;
    std::vector<std::string> skipped;
    std::size_t unchecked = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& item = value[i];
        // Taken before the scope below adds the index, so the index is appended by hand, as in
        // "/Addons/2".
        const std::string entryPointer = context.Pointer() + "/" + std::to_string(i);
        std::string key;
        // The key is read from the raw JSON so that the log line can name the entry even when
        // compiling it fails.
        if (item.is_object()) {
            if (auto k = item.find("Key"); k != item.end() && k->is_string()) key = *k;
        }
        std::optional<EntryProblem> problem;
        AddonData entry;
        try {
            // The scope ends with the try block, also on a throw, so the next item starts from the
            // list's own pointer again.
            engine::ParseContext::Scope scope(context, i);
            auto set = engine::detail::CompileValue<AddonData>(item, context);
            set(entry, engine::ApplyContext{});
            problem = CheckEntry(entry, kept);
        } catch (const engine::TemplateError& e) {
            problem = SplitError(e.what(), context.File(), entryPointer);
        }
        if (!problem) {
            // Must come before the move below, which may empty the checksum string.
            if (!entry.HasChecksum()) ++unchecked;
            kept.push_back(std::move(entry));
            continue;
        }
        // A finished line reads "c.json: /Addons/2/Size (entry 'Foo'): is missing".
        std::string line = context.File() + ": " + entryPointer + problem->field;
        if (!key.empty()) line += " (entry '" + key + "')";
        line += ": " + problem->problem;
        engine::Log::Error("Catalogue entry skipped: " + line);
        skipped.push_back(std::move(line));
    }
    if (unchecked > 0) {
        engine::Log::Info(context.File() + ": " + std::to_string(unchecked) +
                          " entries carry no Sha256 and Size; their files are installed unchecked");
    }
    // The function owns both vectors and copies them out, so it can fill several lists. It
    // replaces what the target held, and the target must be an AddonDataList, since the cast is
    // unchecked.
    return [kept = std::move(kept), skipped = std::move(skipped)](void* target,
                                                                  const engine::ApplyContext&) {
        auto* list = static_cast<AddonDataList*>(target);
        list->Addons = kept;
        list->SkippedEntries = skipped;
    };
}

}  // namespace

void AddonDataList::Describe(engine::TypeDescription<AddonDataList>& d) {
    // A custom compiler takes the whole array, which lets it drop single entries and fill
    // SkippedEntries as well.
    d.Custom("Addons", CompileAddons);
}

std::shared_ptr<AddonDataList> AddonDataList::FromJson(const nlohmann::json& addons,
                                                       engine::AssetLibrary& assets,
                                                       const std::string& file) {
    engine::ParseContext context(file, assets, nullptr);
    // Puts "/Addons" in front of the entry pointers, since the caller passes the bare list.
    engine::ParseContext::Scope scope(context, "Addons");
    const engine::FieldApply apply = CompileAddons(addons, context);
    auto list = std::make_shared<AddonDataList>();
    apply(list.get(), engine::ApplyContext{});
    return list;
}

std::shared_ptr<const AddonData> AddonDataList::Entry(
    const std::shared_ptr<const AddonDataList>& list, std::size_t index) {
    // A null list is reported like a bad index, and an index equal to the size is already out of
    // range.
    if (!list || index >= list->Addons.size()) {
        throw engine::IndexError("Catalogue index out of range");
    }
    // The entry lives inside the list; share the list's ownership.
    return std::shared_ptr<const AddonData>(list, &list->Addons[index]);
}

void RegisterCatalogueModelTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<AddonDataList>("AddonDataList");
}

}  // namespace app
