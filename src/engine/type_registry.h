#pragma once

// Types that authored JSON can create and fill: components, data assets, enums, records.
//
// A type lists its fields in a static member, declared in its header (which includes only
// engine/describe.h) and defined in its .cpp (which includes this file):
//
//   void MyButton::Describe(engine::TypeDescription<MyButton>& d) {
//       d.Field("pageToOpen", &MyButton::_pageToOpen)
//        .Field("label", &MyButton::_label);
//   }
//
// (Describe may be private when the type declares `friend struct engine::DescribeAccess;`.)
// The kind of each field follows from its C++ type:
//   bool; integers; float/double; std::string; glm::vec2/vec3/vec4 as [x, y, ...];
//   Color as "#RRGGBB" or "#RRGGBBAA"; enums by name (RegisterEnum); std::vector of any
//   kind as a JSON array; Ref<SceneObject> / Ref<SomeComponent> as a path inside the same
//   template ("Panel/Ok"; "." is the template root, "" is refused); std::shared_ptr<Texture2D>,
//   std::shared_ptr<Sprite> (an image path, or {"image", "border", "pivot",
//   "pixelsPerUnit", "rect"}), std::shared_ptr<Font> as asset paths; TemplateRef as a
//   path in the templates folder; std::shared_ptr<SomeDataAsset> as a data asset path;
//   std::shared_ptr<Other> through a registered asset loader; and any plain struct with its
//   own Describe as a nested JSON object (a record).
// Asset paths are relative to the asset folder, template paths to its templates folder.
// null leaves a reference or asset field empty; absent fields keep their default.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/data_asset.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_name.h"

namespace engine {

class AssetLibrary;
struct ComponentType;

// The instance being built, for fields that point at its objects.
struct ApplyContext {
    SceneObject* const* objects = nullptr;
    // Index among `objects` of the root of the template the field was written in.
    std::uint32_t base = 0;
};

// A compiled field value: writes itself into a fresh instance (void* is the described type).
using FieldApply = std::function<void(void* target, const ApplyContext& context)>;

// The object tree of the template being compiled, for path references.
class ObjectScope {
  public:
    virtual ~ObjectScope() = default;
    // Index relative to the template root of the object at `path`, or -1.
    virtual std::int32_t FindObject(const std::string& path) const = 0;
    // Whether the object carries a component for which `matches` holds.
    virtual bool HasComponent(std::int32_t object, bool (*matches)(const ComponentType&)) const = 0;
};

struct FieldInfo {
    std::string name;
    std::function<FieldApply(const nlohmann::json& value, class ParseContext& context)> compile;
};

// The fields of one type, in the order described.
class FieldTable {
  public:
    void Add(FieldInfo field);
    const FieldInfo* Find(std::string_view name) const;
    const std::vector<FieldInfo>& Fields() const { return fields_; }

  private:
    std::vector<FieldInfo> fields_;
};

// Where a value is being read: file, JSON pointer, and the libraries it may reference.
// Every problem is a TemplateError "<file>: <pointer>: <problem>".
class ParseContext {
  public:
    // `file` is the asset path shown in messages; `objects` is null outside templates.
    ParseContext(std::string file, AssetLibrary& assets, const ObjectScope* objects);

    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    AssetLibrary& Assets() const { return *assets_; }
    const TypeRegistry& Registry() const;

    [[noreturn]] void Fail(const std::string& problem) const;
    // For compilers that come back to a place they have seen.
    void SetPointer(std::string pointer) { pointer_ = std::move(pointer); }

    // Descends one key or index for the life of the scope.
    class Scope {
      public:
        Scope(ParseContext& context, std::string_view key);
        Scope(ParseContext& context, std::size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ParseContext& context_;
        std::size_t size_;
    };

    bool ParseBool(const nlohmann::json& value);
    std::int64_t ParseInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max);
    // A number whose magnitude is at most `limit` (the field's type: a float's largest value).
    double ParseNumber(const nlohmann::json& value,
                       double limit = std::numeric_limits<double>::max());
    std::string ParseString(const nlohmann::json& value);
    glm::vec4 ParseVector(const nlohmann::json& value, int size);
    Color ParseColor(const nlohmann::json& value);
    std::int64_t ParseEnum(const nlohmann::json& value, std::type_index type);
    // Object index relative to the template root.
    std::uint32_t ParseObjectRef(const nlohmann::json& value);
    std::uint32_t ParseComponentRef(const nlohmann::json& value,
                                    bool (*matches)(const ComponentType&),
                                    const std::string& typeName);
    TemplateRef ParseTemplateRef(const nlohmann::json& value);
    std::shared_ptr<Texture2D> ParseTexture(const nlohmann::json& value);
    std::shared_ptr<Sprite> ParseSprite(const nlohmann::json& value);
    std::shared_ptr<Font> ParseFont(const nlohmann::json& value);
    std::shared_ptr<DataAsset> ParseDataAsset(const nlohmann::json& value);
    std::shared_ptr<void> ParseCustomAsset(const nlohmann::json& value, std::type_index type);

    // Compiles every key of `object` against `fields`; keys in `reserved` are skipped.
    std::vector<FieldApply> CompileFields(const nlohmann::json& object, const FieldTable& fields,
                                          const std::string& typeName,
                                          std::initializer_list<std::string_view> reserved = {});
    void ExpectObject(const nlohmann::json& value, const char* what);
    void ExpectArray(const nlohmann::json& value, const char* what);
    // An asset path as written; checks it stays inside the asset folder.
    std::string ParseAssetPath(const nlohmann::json& value);

  private:
    std::string file_;
    std::string pointer_;
    AssetLibrary* assets_;
    const ObjectScope* objects_;
};

// "a string \"red\"", "the number 3", "null" for messages.
std::string DescribeJson(const nlohmann::json& value);

namespace detail {

template <class>
inline constexpr bool DependentFalse = false;

template <class M>
using Setter = std::function<void(M&, const ApplyContext&)>;

template <class M>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};

template <class M>
struct RefTarget {
    using Type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
    using Type = T;
};

template <class M>
Setter<M> Constant(M value) {
    return [v = std::move(value)](M& m, const ApplyContext&) { m = v; };
}

template <class M>
Setter<M> CompileValue(const nlohmann::json& value, ParseContext& context);

// The few reads CompileValue makes itself, out of line so that describing a type needs only
// the JSON library's forward declarations.
bool IsNull(const nlohmann::json& value);
std::size_t ArraySize(const nlohmann::json& value);
const nlohmann::json& ArrayItem(const nlohmann::json& value, std::size_t index);

}  // namespace detail

// Filled by a type's Describe.
template <class T>
class TypeDescription {
  public:
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeDescription& Field(std::string name, M C::*member) {
        static_assert(!std::is_function_v<M>, "Field takes data members");
        FieldInfo info;
        info.name = std::move(name);
        info.compile = [member](const nlohmann::json& value, ParseContext& context) -> FieldApply {
            detail::Setter<M> set = detail::CompileValue<M>(value, context);
            return [member, set = std::move(set)](void* target, const ApplyContext& a) {
                set(static_cast<T*>(target)->*member, a);
            };
        };
        table_.Add(std::move(info));
        return *this;
    }

    // A field written through a setter, e.g. Property("sizeDelta", &RectTransform::SetSizeDelta),
    // for types that must react to the value.
    template <class V, class C>
    requires std::is_base_of_v<C, T> TypeDescription& Property(std::string name,
                                                               void (C::*setter)(V)) {
        using M = std::remove_cvref_t<V>;
        FieldInfo info;
        info.name = std::move(name);
        info.compile = [setter](const nlohmann::json& value, ParseContext& context) -> FieldApply {
            detail::Setter<M> set = detail::CompileValue<M>(value, context);
            return [setter, set = std::move(set)](void* target, const ApplyContext& a) {
                M v{};
                set(v, a);
                (static_cast<T*>(target)->*setter)(std::move(v));
            };
        };
        table_.Add(std::move(info));
        return *this;
    }

    // A field that reads its JSON its own way (for example a list that skips bad items);
    // `compile` gets the value and returns what writes it into an instance of T.
    TypeDescription& Custom(
        std::string name,
        std::function<FieldApply(const nlohmann::json& value, class ParseContext& context)>
            compile) {
        table_.Add(FieldInfo{std::move(name), std::move(compile)});
        return *this;
    }

    const FieldTable& Table() const { return table_; }
    FieldTable Release() { return std::move(table_); }

  private:
    FieldTable table_;
};

// Calls a type's Describe, also a private one when the type befriends it.
struct DescribeAccess {
    template <class T>
    static constexpr bool Has = requires(TypeDescription<T>& d) {
        T::Describe(d);
    };
    template <class T>
    static void Call(TypeDescription<T>& d) {
        T::Describe(d);
    }
};

// A registered component type.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    HookFlags hooks;
    std::shared_ptr<Component> (*create)() = nullptr;
    void* (*target)(Component*) = nullptr;
    // Throws a null T* (see detail::MatchesType).
    void (*throwPointer)() = nullptr;
    // Around a template's fields of one instance, for types that take them in one step
    // (members BeginFields() and EndFields()); null otherwise.
    void (*beginFields)(Component*) = nullptr;
    void (*endFields)(Component*) = nullptr;
    FieldTable fields;
};

struct DataAssetType {
    std::string name;
    std::type_index type = typeid(void);
    std::shared_ptr<DataAsset> (*create)() = nullptr;
    void* (*target)(DataAsset*) = nullptr;
    FieldTable fields;
};

struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
};

// Makes an asset of some type from its absolute file path. Keep it cheap (decode lazily):
// asset validation calls it for every reference.
using AssetLoadFunction = std::function<std::shared_ptr<void>(const std::string& fullPath)>;
struct AssetLoader {
    std::string name;
    AssetLoadFunction load;
};

// Checks a folder of its own (strings, catalogue, ...); returns error lines.
using AssetValidator = std::function<std::vector<std::string>(AssetLibrary& assets)>;

// Every type authored data may name. Filled by explicit per-folder registration functions
// (no static initialisers), then only read.
class TypeRegistry {
  public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    template <class T>
    void RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        static_assert(std::is_default_constructible_v<T>, "components need a default constructor");
        ComponentType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.hooks = HookFlagsOf<T>();
        type.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        type.target = [](Component* c) -> void* { return static_cast<T*>(c); };
        type.throwPointer = [] { throw static_cast<T*>(nullptr); };
        if constexpr (requires(T & t) {
                          t.BeginFields();
                          t.EndFields();
                      }) {
            type.beginFields = [](Component* c) { static_cast<T*>(c)->BeginFields(); };
            type.endFields = [](Component* c) { static_cast<T*>(c)->EndFields(); };
        }
        type.fields = DescribeFields<T>();
        AddComponentType(std::move(type));
    }

    template <class T>
    void RegisterDataAsset(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from DataAsset");
        DataAssetType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.create = [] { return std::static_pointer_cast<DataAsset>(std::make_shared<T>()); };
        type.target = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
        type.fields = DescribeFields<T>();
        AddDataAssetType(std::move(type));
    }

    // RegisterEnum<Page>({{"Null", Page::Null}, {"StartLoading", Page::StartLoading}}).
    template <class E>
    void RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        EnumType type;
        type.name = ShortTypeName(TypeNameOf<E>());
        for (auto& [name, value] : values) {
            type.values.emplace_back(name, static_cast<std::int64_t>(value));
        }
        AddEnumType(typeid(E), std::move(type));
    }

    // Asset fields std::shared_ptr<T> are made by `load` from the file's absolute path.
    template <class T>
    void RegisterAssetLoader(std::string name,
                             std::function<std::shared_ptr<T>(const std::string&)> load) {
        AddAssetLoader(typeid(T), AssetLoader{std::move(name),
                                              [load = std::move(load)](const std::string& path) {
                                                  return std::static_pointer_cast<void>(load(path));
                                              }});
    }

    void RegisterAssetValidator(std::string name, AssetValidator validator);

    const ComponentType* FindComponent(std::string_view name) const;
    const DataAssetType* FindDataAsset(std::string_view name) const;
    const EnumType* FindEnum(std::type_index type) const;
    const AssetLoader* FindAssetLoader(std::type_index type) const;
    const std::vector<std::pair<std::string, AssetValidator>>& AssetValidators() const {
        return validators_;
    }
    std::vector<std::string> ComponentNames() const;
    std::vector<std::string> DataAssetNames() const;
    // The registered name of a component, data asset or enum type, else its C++ name.
    std::string NameOf(std::type_index type) const;

  private:
    template <class T>
    static FieldTable DescribeFields() {
        TypeDescription<T> d;
        if constexpr (DescribeAccess::Has<T>) DescribeAccess::Call(d);
        return d.Release();
    }
    void AddComponentType(ComponentType type);
    void AddDataAssetType(DataAssetType type);
    void AddEnumType(std::type_index type, EnumType info);
    void AddAssetLoader(std::type_index type, AssetLoader loader);
    // One registered name per C++ type: ArgumentError when `type` has one already.
    void ClaimTypeName(std::type_index type, const std::string& name);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> components_;
    std::map<std::string, std::unique_ptr<DataAssetType>, std::less<>> dataAssets_;
    std::unordered_map<std::type_index, std::string> namesByType_;
    std::unordered_map<std::type_index, EnumType> enums_;
    std::unordered_map<std::type_index, AssetLoader> loaders_;
    std::vector<std::pair<std::string, AssetValidator>> validators_;
};

// The engine's own enums (text alignment, easings).
void RegisterEngineTemplateTypes(TypeRegistry& registry);

// ---- field kinds ----

namespace detail {

// Whether a registered type is (or derives from) C, without making an instance: the
// type's thrower raises a T*, which a handler for C* catches exactly when T derives from C.
template <class C>
bool MatchesType(const ComponentType& type) {
    try {
        type.throwPointer();
    } catch (const C*) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

// Fields of a plain struct used as a nested record; described once, on first use.
template <class R>
const FieldTable& RecordFields() {
    static const FieldTable table = [] {
        TypeDescription<R> d;
        DescribeAccess::Call(d);
        return d.Release();
    }();
    return table;
}

template <class M>
Setter<M> CompileValue(const nlohmann::json& value, ParseContext& context) {
    if constexpr (std::is_same_v<M, bool>) {
        return Constant(context.ParseBool(value));
    } else if constexpr (std::is_enum_v<M>) {
        return Constant(static_cast<M>(context.ParseEnum(value, typeid(M))));
    } else if constexpr (std::is_integral_v<M>) {
        constexpr auto maxValue = std::numeric_limits<M>::max();
        constexpr std::int64_t max =
            static_cast<std::uint64_t>(maxValue) >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                ? std::numeric_limits<std::int64_t>::max()
                : static_cast<std::int64_t>(maxValue);
        return Constant(static_cast<M>(context.ParseInteger(
            value, static_cast<std::int64_t>(std::numeric_limits<M>::min()), max)));
    } else if constexpr (std::is_floating_point_v<M>) {
        return Constant(static_cast<M>(
            context.ParseNumber(value, static_cast<double>(std::numeric_limits<M>::max()))));
    } else if constexpr (std::is_same_v<M, std::string>) {
        return Constant(context.ParseString(value));
    } else if constexpr (std::is_same_v<M, glm::vec2>) {
        const glm::vec4 v = context.ParseVector(value, 2);
        return Constant(glm::vec2(v.x, v.y));
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
        const glm::vec4 v = context.ParseVector(value, 3);
        return Constant(glm::vec3(v.x, v.y, v.z));
    } else if constexpr (std::is_same_v<M, glm::vec4>) {
        return Constant(context.ParseVector(value, 4));
    } else if constexpr (std::is_same_v<M, Color>) {
        return Constant(context.ParseColor(value));
    } else if constexpr (IsStdVector<M>::value) {
        using E = typename M::value_type;
        context.ExpectArray(value, "a list");
        std::vector<Setter<E>> items;
        const std::size_t size = ArraySize(value);
        items.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            ParseContext::Scope scope(context, i);
            items.push_back(CompileValue<E>(ArrayItem(value, i), context));
        }
        return [items = std::move(items)](M& m, const ApplyContext& a) {
            m.clear();
            m.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) items[i](m[i], a);
        };
    } else if constexpr (!std::is_void_v<typename RefTarget<M>::Type>) {
        using T = typename RefTarget<M>::Type;
        if (IsNull(value)) return Constant(M());
        if constexpr (std::is_same_v<T, SceneObject>) {
            const std::uint32_t index = context.ParseObjectRef(value);
            return [index](M& m, const ApplyContext& a) { m = M(a.objects[a.base + index]); };
        } else {
            static_assert(std::is_base_of_v<Component, T>,
                          "Ref fields point at objects or components");
            const std::uint32_t index = context.ParseComponentRef(
                value, &MatchesType<T>, context.Registry().NameOf(typeid(T)));
            return [index](M& m, const ApplyContext& a) {
                m = M(a.objects[a.base + index]->template GetComponent<T>());
            };
        }
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        if (IsNull(value)) return Constant(TemplateRef());
        return Constant(context.ParseTemplateRef(value));
    } else if constexpr (IsSharedPtr<M>) {
        using A = std::remove_cv_t<typename M::element_type>;
        if (IsNull(value)) return Constant(M());
        if constexpr (std::is_same_v<A, Texture2D>) {
            return Constant(M(context.ParseTexture(value)));
        } else if constexpr (std::is_same_v<A, Sprite>) {
            return Constant(M(context.ParseSprite(value)));
        } else if constexpr (std::is_same_v<A, Font>) {
            return Constant(M(context.ParseFont(value)));
        } else if constexpr (std::is_base_of_v<DataAsset, A>) {
            std::shared_ptr<DataAsset> asset = context.ParseDataAsset(value);
            auto typed = std::dynamic_pointer_cast<A>(asset);
            if (!typed) {
                const DataAsset& actual = *asset;
                context.Fail("data asset '" + asset->AssetPath() + "' is a " +
                             context.Registry().NameOf(typeid(actual)) + ", expected " +
                             context.Registry().NameOf(typeid(A)));
            }
            return Constant(M(std::move(typed)));
        } else {
            return Constant(
                M(std::static_pointer_cast<A>(context.ParseCustomAsset(value, typeid(A)))));
        }
    } else if constexpr (DescribeAccess::Has<M>) {
        context.ExpectObject(value, "an object");
        std::vector<FieldApply> fields =
            context.CompileFields(value, RecordFields<M>(), ShortTypeName(TypeNameOf<M>()));
        return [fields = std::move(fields)](M& m, const ApplyContext& a) {
            for (auto& f : fields) f(&m, a);
        };
    } else {
        static_assert(DependentFalse<M>, "this field type cannot be read from authored data");
    }
}

}  // namespace detail

}  // namespace engine
