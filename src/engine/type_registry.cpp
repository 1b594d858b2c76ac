/*
 * Checks authored JSON against registered types and turns it into engine values or ready-to-apply
 * fields, and keeps the name tables this needs. Registration fills a TypeRegistry first; parsing
 * then reaches that registry through the asset library. CompileFields looks up each key of an
 * object in a FieldTable and calls the field's compile function, which is handed the same
 * ParseContext to parse with. While it works, the context holds a JSON pointer that Scope objects
 * lengthen and shorten, so Fail can name the file and the place inside it. Bad data raises
 * TemplateError, bad registration ArgumentError.
 */
#include "engine/type_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/template.h"
#include "engine/tween.h"

namespace engine {

namespace {

using nlohmann::json;

// Keys a component object uses for itself. AddComponentType refuses fields with these names,
// because CompileFields skips reserved keys before it looks up fields, so such a field could not
// be filled.
constexpr std::string_view kComponentReserved[] = {"type", "enabled"};

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

}  // namespace

// The wording completes a sentence such as "expected a number, got ...", so each result is a noun
// phrase or a literal.
std::string DescribeJson(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "the number " + value.dump();
        case json::value_t::string: {
            std::string s = value.get<std::string>();
            // The cut counts bytes: 40 pass unchanged, while 41 become the first 40 plus three
            // dots.
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the text \"" + s + "\"";
        }
        case json::value_t::array:
            return value.empty() ? "an empty list"
                                 : "a list of " + std::to_string(value.size()) +
                                       (value.size() == 1 ? " item" : " items");
        case json::value_t::object:
            return "an object";
        // Covers the library's remaining kinds, binary and discarded values.
        default:
            return "an unreadable value";
    }
}

namespace detail {

bool IsNull(const json& value) {
    return value.is_null();
}
// On something other than a list this still answers: 0 for null, 1 for a number or text, the
// member count for an object. Check for an array before trusting it as a length.
std::size_t ArraySize(const json& value) {
    return value.size();
}
// The index is not checked, and reading past the end of a const json array is undefined, so keep
// it below ArraySize. The reference lives only as long as `value`.
const json& ArrayItem(const json& value, std::size_t index) {
    return value[index];
}

}  // namespace detail

// ---- FieldTable ----

void FieldTable::Add(FieldInfo field) {
    // Both checks come before the insertion, so a refused field leaves the table as it was. Unique
    // names are what let Find stop at its first match.
    if (field.name.empty()) throw ArgumentError("A field needs a name");
    if (Find(field.name)) throw ArgumentError("Field '" + field.name + "' is described twice");
    fields_.push_back(std::move(field));
}

// Null means no such field. The result points at the table's own entry, so do not hold it across a
// later Add.
const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// ---- ParseContext ----

ParseContext::ParseContext(std::string file, AssetLibrary& assets, const ObjectScope* objects)
    : file_(std::move(file)), assets_(&assets), objects_(objects) {}

const TypeRegistry& ParseContext::Registry() const {
    return assets_->Registry();
}

// Every path throws, and callers depend on it: several use a pointer right after the check, or end
// without a return. An empty pointer_ means the document root, so only the file is named;
// otherwise the text reads like "a.json: /rect/1: expected a number, got null".
void ParseContext::Fail(const std::string& problem) const {
    // A huge authored value quoted in the problem must not make a huge line.
    if (pointer_.empty()) throw TemplateError(file_ + ": " + Shortened(problem, 400));
    throw TemplateError(file_ + ": " + Shortened(pointer_) + ": " + Shortened(problem, 400));
}

// Saves the old length before appending, so the destructor knows where to cut. Going through
// json_pointer escapes the key: "a/b" is added as "/a~1b" and stays one step.
ParseContext::Scope::Scope(ParseContext& context, std::string_view key)
    : context_(context), size_(context.pointer_.size()) {
    context.pointer_ += (json::json_pointer() / std::string(key)).to_string();
}

ParseContext::Scope::Scope(ParseContext& context, std::size_t index)
    : context_(context), size_(context.pointer_.size()) {
    context.pointer_ += (json::json_pointer() / index).to_string();
}

// Also runs while an exception unwinds, so the pointer is right again for whoever catches it.
// Scopes must end in reverse order of creation, as nested blocks do.
ParseContext::Scope::~Scope() {
    context_.pointer_.resize(size_);
}

bool ParseContext::ParseBool(const json& value) {
    if (!value.is_boolean()) Fail("expected true or false, got " + DescribeJson(value));
    return value.get<bool>();
}

std::int64_t ParseContext::ParseInteger(const json& value, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    // Must be tested before is_number_integer, which is true for unsigned values as well and would
    // send huge ones through a signed read.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Compared as unsigned before the cast. With the largest int64 as max, 9223372036854775808
        // fails here instead of turning negative.
        if (u > static_cast<std::uint64_t>(max)) {
            Fail("the number " + value.dump() + " is out of range " + std::to_string(min) + ".." +
                 std::to_string(max));
        }
        v = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        v = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 9.0e15 lies just below 2^53 (about 9.007e15), so whole doubles up to it are exact and
        // the cast to int64 cannot overflow. As a result 1e16 is refused in float form even where
        // the caller's range would allow it.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) {
            Fail("expected a whole number, got " + DescribeJson(value));
        }
        v = static_cast<std::int64_t>(d);
    } else {
        Fail("expected a whole number, got " + DescribeJson(value));
    }
    // Catches the lower bound, and the upper one for signed and float input. For a range of 0..31,
    // -1 fails here, while 32 was already stopped in the unsigned branch.
    if (v < min || v > max) {
        Fail("the number " + std::to_string(v) + " is out of range " + std::to_string(min) + ".." +
             std::to_string(max));
    }
    return v;
}

// The limit applies to both signs and is itself allowed.
double ParseContext::ParseNumber(const json& value, double limit) {
    if (!value.is_number()) Fail("expected a number, got " + DescribeJson(value));
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit) {
        char range[32];
        // %g keeps six significant digits, so the largest float appears as 3.40282e+38 in the
        // message.
        std::snprintf(range, sizeof range, "%g", limit);
        Fail("the number " + value.dump() + " is out of range -" + range + ".." + range);
    }
    return d;
}

std::string ParseContext::ParseString(const json& value) {
    if (!value.is_string()) Fail("expected a text, got " + DescribeJson(value));
    return value.get<std::string>();
}

// `size` must be 2 to 4: it indexes kShapes and the components of the vec4. Components beyond it
// stay 0, so [3, 4] read with size 2 gives (3, 4, 0, 0).
glm::vec4 ParseContext::ParseVector(const json& value, int size) {
    static const char* const kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    const auto n = static_cast<std::size_t>(size);
    if (!value.is_array() || value.size() != n) {
        Fail("expected a list of " + std::to_string(size) + " numbers " + kShapes[size] + ", got " +
             DescribeJson(value));
    }
    glm::vec4 v(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // Adds the index to the place reported, so a bad second number in "rect" is shown at
        // ".../rect/1".
        Scope scope(*this, i);
        // The float maximum as limit keeps the narrowing cast within range.
        v[static_cast<glm::length_t>(i)] = static_cast<float>(
            ParseNumber(value[i], static_cast<double>(std::numeric_limits<float>::max())));
    }
    return v;
}

Color ParseContext::ParseColor(const json& value) {
    if (value.is_string()) {
        // The engine:: qualifier is needed, since the plain name would find this member function.
        // Malformed text and non-text values both fall through to the one message below.
        if (auto c = engine::ParseColor(value.get<std::string>())) return *c;
    }
    Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(value));
}

std::int64_t ParseContext::ParseEnum(const json& value, std::type_index type) {
    const EnumType* e = Registry().FindEnum(type);
    if (!e) Fail("the enum type " + DemangledName(type) + " is not registered");
    // Collected before the value is looked at, because both failure messages list the allowed
    // names.
    std::vector<std::string> names;
    for (const auto& [name, v] : e->values) names.push_back(name);
    if (!value.is_string()) {
        Fail("expected a name of " + e->name + " (" + Join(names) + "), got " +
             DescribeJson(value));
    }
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& [name, v] : e->values) {
        // Names must match exactly, including case: "outQuad" is not "OutQuad". The enumerator is
        // returned as a plain integer.
        if (name == text) return v;
    }
    Fail("unknown " + e->name + " value '" + text + "' (one of: " + Join(names) + ")");
}

// Turns a path into the index the object scope gives it. Null is refused by ParseString, so a
// caller that lets null mean "none" must test for it first.
std::uint32_t ParseContext::ParseObjectRef(const json& value) {
    if (!objects_) Fail("object references are allowed only in templates");
    const std::string path = ParseString(value);
    // "" reads as a slip, not as the root: hiding "the text" would hide the whole template.
    if (path.empty()) {
        Fail("an empty object path (\".\" is this template's root, null is none)");
    }
    const std::int32_t index = objects_->FindObject(path);
    // A negative index means not found and has to be caught before the cast, where -1 would become
    // 4294967295.
    if (index < 0) Fail("no object at path '" + path + "' in this template");
    return static_cast<std::uint32_t>(index);
}

std::uint32_t ParseContext::ParseComponentRef(const json& value,
                                              bool (*matches)(const ComponentType&),
                                              const std::string& typeName) {
    // Comes first because it also fails when objects_ is null, which makes the use of objects_
    // below valid. The index returned is the object's, not the component's.
    const std::uint32_t index = ParseObjectRef(value);
    if (!objects_->HasComponent(static_cast<std::int32_t>(index), matches)) {
        Fail("the object at '" + value.get<std::string>() + "' has no " + typeName + " component");
    }
    return index;
}

std::string ParseContext::ParseAssetPath(const json& value) {
    if (!value.is_string()) Fail("expected an asset path, got " + DescribeJson(value));
    std::string path = value.get<std::string>();
    // FullPath is called only for its check. Its ArgumentError is turned into an error that names
    // the file and place; the path is returned as written. Whether the file exists is left to the
    // callers.
    try {
        (void)assets_->FullPath(path);
    } catch (const ArgumentError&) {
        Fail("invalid asset path '" + path + "': it must be relative and stay inside the folder");
    }
    return path;
}

TemplateRef ParseContext::ParseTemplateRef(const json& value) {
    TemplateLibrary* templates = assets_->Templates();
    if (!templates) Fail("no template library is attached to resolve template references");
    const std::string path = ParseAssetPath(value);
    if (!templates->Exists(path)) Fail("missing file '" + templates->AssetPath(path) + "'");
    // Hands out a handle without reading the file, so templates whose fields refer to each other
    // do not load one another endlessly here.
    return templates->Get(path);
}

std::shared_ptr<Texture2D> ParseContext::ParseTexture(const json& value) {
    const std::string path = ParseAssetPath(value);
    // Checked before loading so that a missing file is reported at the reference that names it.
    if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
    return assets_->LoadTexture(path);
}

// Takes a plain path, loaded without options, or an object such as {"image": "box.png", "pivot":
// [0.5, 0.5]}. Keys left out keep the SpriteOptions defaults.
std::shared_ptr<Sprite> ParseContext::ParseSprite(const json& value) {
    if (value.is_string()) {
        const std::string path = ParseAssetPath(value);
        if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
        return assets_->LoadSprite(path);
    }
    if (!value.is_object()) {
        Fail("expected an image path or {\"image\": ...}, got " + DescribeJson(value));
    }
    SpriteOptions options;
    std::string path;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // One scope per key, so errors point at the key itself. The keys may come in any order,
        // since loading waits until the loop is done.
        Scope scope(*this, it.key());
        if (it.key() == "image") {
            path = ParseAssetPath(*it);
            if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
        } else if (it.key() == "rect") {
            const glm::vec4 r = ParseVector(*it, 4);
            options.rect = RectF{r.x, r.y, r.z, r.w};
        } else if (it.key() == "pivot") {
            const glm::vec4 p = ParseVector(*it, 2);
            options.pivot = {p.x, p.y};
        } else if (it.key() == "pixelsPerUnit") {
            options.pixelsPerUnit = static_cast<float>(ParseNumber(*it));
            // Tested after the cast to float, so a positive number too small for a float, such as
            // 1e-60, becomes 0 and is refused too.
            if (options.pixelsPerUnit <= 0) Fail("pixelsPerUnit must be above 0");
        } else if (it.key() == "border") {
            options.border = ParseVector(*it, 4);
        } else {
            Fail("unknown sprite field '" + it.key() +
                 "' (image, rect, pivot, pixelsPerUnit, border)");
        }
    }
    // The key scopes have ended, so this error points at the sprite object as a whole. It also
    // catches an empty object.
    if (path.empty()) Fail("a sprite needs an \"image\"");
    return assets_->LoadSprite(path, options);
}

std::shared_ptr<Font> ParseContext::ParseFont(const json& value) {
    const std::string path = ParseAssetPath(value);
    if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
    return assets_->LoadFont(path);
}

std::shared_ptr<DataAsset> ParseContext::ParseDataAsset(const json& value) {
    const std::string path = ParseAssetPath(value);
    if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
    const auto& loading = assets_->LoadingDataAssets();
    // A path still in this list has not finished loading, so referring to it closes a loop. If
    // a.json is loading b.json and b.json refers to a.json, the message ends in "a.json -> b.json
    // -> a.json". The check has to come before LoadDataAsset starts another load.
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        std::string chain;
        for (const auto& p : loading) chain += p + " -> ";
        Fail("cyclic data asset reference " + chain + path);
    }
    // Problems inside the asset's own file are reported at that file.
    return assets_->LoadDataAsset(path);
}

// The result has lost its static type; the caller must cast it back to the type that `type` stands
// for.
std::shared_ptr<void> ParseContext::ParseCustomAsset(const json& value, std::type_index type) {
    if (!assets_->HasLoader(type)) {
        Fail("no asset loader is registered for " + Registry().NameOf(type));
    }
    const std::string path = ParseAssetPath(value);
    if (!assets_->Exists(path)) Fail("missing file '" + path + "'");
    try {
        auto asset = assets_->LoadCustom(type, path);
        if (!asset) Fail("the asset '" + path + "' could not be loaded");
        return asset;
    } catch (const TemplateError&) {
        throw;
    } catch (const std::exception& e) {
        Fail("the asset '" + path + "' could not be loaded: " + DescribeError(e));
    }
}

// `what` goes straight into the message, so pass it with its article, as in "an object".
void ParseContext::ExpectObject(const json& value, const char* what) {
    if (!value.is_object()) Fail(std::string("expected ") + what + ", got " + DescribeJson(value));
}

void ParseContext::ExpectArray(const json& value, const char* what) {
    if (!value.is_array()) Fail(std::string("expected ") + what + ", got " + DescribeJson(value));
}

// Checks and compiles every key that is not reserved. `object` must be a JSON object, as it.key()
// throws on a list. The result follows the JSON object's iteration order, not the table's, and
// fields missing from the JSON get no entry at all.
std::vector<FieldApply> ParseContext::CompileFields(
    const json& object, const FieldTable& fields, const std::string& typeName,
    std::initializer_list<std::string_view> reserved) {
    std::vector<FieldApply> out;
    out.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        bool skip = false;
        for (auto r : reserved) skip = skip || r == key;
        if (skip) continue;
        // Opened before the lookup, so an unknown field is reported at its own key and errors
        // inside compile continue from there.
        Scope scope(*this, key);
        const FieldInfo* field = fields.Find(key);
        if (!field) {
            std::vector<std::string> names;
            for (const auto& f : fields.Fields()) names.push_back(f.name);
            Fail("unknown field '" + key + "' of " + typeName +
                 (names.empty() ? " (it has no fields)" : " (fields: " + Join(names) + ")"));
        }
        out.push_back(field->compile(*it, *this));
    }
    return out;
}

// ---- TypeRegistry ----

void TypeRegistry::ClaimTypeName(std::type_index type, const std::string& name) {
    // One C++ type gets one name, shared between components, data assets and loaders. A second
    // claim throws before anything is stored.
    if (auto it = namesByType_.find(type); it != namesByType_.end()) {
        throw ArgumentError("Type " + DemangledName(type) + " is already registered as '" +
                            it->second + "'");
    }
    namesByType_.emplace(type, name);
}

void TypeRegistry::AddComponentType(ComponentType type) {
    if (type.name.empty()) throw ArgumentError("A component type needs a name");
    for (auto reserved : kComponentReserved) {
        if (type.fields.Find(reserved)) {
            throw ArgumentError("Component type '" + type.name + "' may not have a field named '" +
                                std::string(reserved) + "'");
        }
    }
    if (components_.count(type.name)) {
        throw ArgumentError("Component type '" + type.name + "' is already registered");
    }
    // Claimed only after the name checks have passed, so a refused name leaves no entry in
    // namesByType_.
    ClaimTypeName(type.type, type.name);
    // Copied because the next statement moves `type`, and its name with it. The unique_ptr keeps
    // the description at a fixed address, which compiled templates rely on when they store
    // ComponentType pointers.
    auto name = type.name;
    components_.emplace(std::move(name), std::make_unique<ComponentType>(std::move(type)));
}

void TypeRegistry::AddDataAssetType(DataAssetType type) {
    if (type.name.empty()) throw ArgumentError("A data asset type needs a name");
    // Only "type" is reserved here, so unlike a component a data asset may have a field called
    // "enabled".
    if (type.fields.Find("type")) {
        throw ArgumentError("Data asset type '" + type.name +
                            "' may not have a field named 'type'");
    }
    // Looks at data assets only: a component and a data asset may share a name, though not a C++
    // type.
    if (dataAssets_.count(type.name)) {
        throw ArgumentError("Data asset type '" + type.name + "' is already registered");
    }
    ClaimTypeName(type.type, type.name);
    auto name = type.name;
    dataAssets_.emplace(std::move(name), std::make_unique<DataAssetType>(std::move(type)));
}

void TypeRegistry::AddEnumType(std::type_index type, EnumType info) {
    if (enums_.count(type)) throw ArgumentError("Enum " + info.name + " is already registered");
    // Compares each name with those before it. Two names for one value are allowed; one name twice
    // is not, since ParseEnum would only ever find the first.
    for (std::size_t i = 0; i < info.values.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (info.values[i].first == info.values[j].first) {
                throw ArgumentError("Enum " + info.name + " names '" + info.values[i].first +
                                    "' twice");
            }
        }
    }
    enums_.emplace(type, std::move(info));
}

void TypeRegistry::AddAssetLoader(std::type_index type, AssetLoader loader) {
    if (!loader.load) throw ArgumentError("An asset loader needs a function");
    if (loaders_.count(type)) {
        throw ArgumentError("An asset loader for " + loader.name + " is already registered");
    }
    // Keeps a name the type already has. The order of registration matters: once a loader has put
    // its name here, registering the same type as a component or data asset fails in
    // ClaimTypeName. It must also run before the loader is moved below.
    if (!namesByType_.count(type)) namesByType_[type] = loader.name;
    loaders_.emplace(type, std::move(loader));
}

void TypeRegistry::RegisterAssetValidator(std::string name, AssetValidator validator) {
    if (!validator) throw ArgumentError("An asset validator needs a function");
    // Names need not be unique; validators are kept in the order they were added.
    validators_.emplace_back(std::move(name), std::move(validator));
}

// Null means the name was never registered, and callers must test for it. The other Find functions
// here follow the same rule.
const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : it->second.get();
}

const DataAssetType* TypeRegistry::FindDataAsset(std::string_view name) const {
    auto it = dataAssets_.find(name);
    return it == dataAssets_.end() ? nullptr : it->second.get();
}

const EnumType* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

const AssetLoader* TypeRegistry::FindAssetLoader(std::type_index type) const {
    auto it = loaders_.find(type);
    return it == loaders_.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : components_) out.push_back(name);
    return out;
}

std::vector<std::string> TypeRegistry::DataAssetNames() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : dataAssets_) out.push_back(name);
    return out;
}

// Always gives some name: the registered one, then the enum's, then the short C++ name, so
// "app::Page" becomes "Page". That last step lets ParseCustomAsset name a type nobody registered.
std::string TypeRegistry::NameOf(std::type_index type) const {
    if (auto it = namesByType_.find(type); it != namesByType_.end()) return it->second;
    if (auto it = enums_.find(type); it != enums_.end()) return it->second.name;
    return ShortTypeName(DemangledName(type));
}

// ---- engine types ----

void RegisterEngineTemplateTypes(TypeRegistry& registry) {
    // The strings are what authors write in JSON, so changing one breaks the files that use it.
    registry.RegisterEnum<HAlign>(
        {{"Left", HAlign::Left}, {"Center", HAlign::Center}, {"Right", HAlign::Right}});
    registry.RegisterEnum<VAlign>(
        {{"Top", VAlign::Top}, {"Middle", VAlign::Middle}, {"Bottom", VAlign::Bottom}});
    // Lists every Ease enumerator. A new one must be added here too, or ParseEnum will reject its
    // name.
    registry.RegisterEnum<Ease>({{"Linear", Ease::Linear},
                                 {"InQuad", Ease::InQuad},
                                 {"OutQuad", Ease::OutQuad},
                                 {"InOutQuad", Ease::InOutQuad},
                                 {"InCubic", Ease::InCubic},
                                 {"OutCubic", Ease::OutCubic},
                                 {"InOutCubic", Ease::InOutCubic},
                                 {"InSine", Ease::InSine},
                                 {"OutSine", Ease::OutSine},
                                 {"InOutSine", Ease::InOutSine},
                                 {"InExpo", Ease::InExpo},
                                 {"OutExpo", Ease::OutExpo},
                                 {"InOutExpo", Ease::InOutExpo},
                                 {"InBack", Ease::InBack},
                                 {"OutBack", Ease::OutBack},
                                 {"InOutBack", Ease::InOutBack}});
}

}  // namespace engine
