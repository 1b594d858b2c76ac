/*
 * Compiles JSON object trees into flat, reusable templates and builds live scene objects from
 * them. TemplateLibrary::Load reads a file once and hands it to TemplateCompiler, which first
 * walks the tree into node and component arrays, then compiles the component fields, when each
 * object they may refer to is known. A nested template is loaded the same way and copied into the
 * arrays with shifted indices. Template::Build replays the arrays into a scene in the same two
 * steps, objects and components first, field values second. The list of paths being loaded is
 * shared through the library's state, which is how reference cycles are noticed.
 */
#include "engine/template.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Shared by the refs that TemplateLibrary::Get gives out for one path, so the first of them to
// load serves the others. The library is held weakly: a ref can outlive it and notice that it is
// gone.
struct TemplateRef::Slot {
    std::string path;
    std::weak_ptr<TemplateLibrary::State> library;
    std::shared_ptr<const Template> compiled;
};

struct TemplateLibrary::State {
    TemplateLibrary* owner = nullptr;
    std::unordered_map<std::string, std::shared_ptr<const Template>> compiled;
    std::unordered_map<std::string, std::shared_ptr<TemplateRef::Slot>> slots;
    // Paths being compiled right now, outermost first.
    std::vector<std::string> loading;
};

// ---- TemplateRef ----

const std::string& TemplateRef::Path() const {
    // Path returns a reference, so the unset case needs a string that outlives the call.
    static const std::string empty;
    return slot_ ? slot_->path : empty;
}

// Loads on first use and keeps the result in the slot, so a ref that has loaded once goes on
// working after the library is destroyed. When Load throws, the slot stays empty and the next call
// tries again.
std::shared_ptr<const Template> TemplateRef::Get() const {
    if (!slot_) throw NullReferenceError("The template reference is not set");
    if (slot_->compiled) return slot_->compiled;
    auto state = slot_->library.lock();
    if (!state) {
        throw NullReferenceError("The template library of '" + slot_->path + "' is gone");
    }
    slot_->compiled = state->owner->Load(slot_->path);
    return slot_->compiled;
}

// ---- compiling ----

namespace {

// Both key lists serve only the error messages. What is accepted is decided in ReadObjectKey,
// CompileObject and CompileInstance, so a new key has to be added there and here.
constexpr const char* kObjectKeys =
    "name, active, layer, tag, position, rotation, scale, rect, components, children";
constexpr const char* kInstanceKeys =
    "template, name, active, layer, tag, position, rotation, scale, rect";
constexpr const char* kRectType = "RectTransform";

// Pops the path also when compiling throws; a path left on the stack would make the next attempt
// look like a cycle.
struct LoadingGuard {
    std::vector<std::string>& stack;
    ~LoadingGuard() { stack.pop_back(); }
};

}  // namespace

// Compiles one file. It is also the scope its ParseContext gets for questions about objects,
// answered by FindObject and HasComponent from the tree built so far.
class TemplateCompiler : public ObjectScope {
  public:
    TemplateCompiler(TemplateLibrary& library, const std::string& path)
        : library_(library),
          templ_(std::make_shared<Template>()),
          context_(library.AssetPath(path), library.Assets(), this) {
        templ_->path_ = path;
    }

    // The document must stay alive until this returns, because the pending entries point into it.
    std::shared_ptr<const Template> Compile(const json& doc) {
        CompileObject(doc, -1);
        for (const Pending& p : pending_) {
            // Puts back the position recorded when the component was met, so an error in its
            // fields names that place and not the end of the walk.
            context_.SetPointer(p.pointer);
            // In a component, "type" and "enabled" sit beside the fields and were already read in
            // the first pass; a "rect" object holds fields only.
            std::vector<FieldApply> fields =
                p.isRect ? context_.CompileFields(*p.fields, p.type->fields, p.type->name)
                         : context_.CompileFields(*p.fields, p.type->fields, p.type->name,
                                                  {"type", "enabled"});
            auto& target = templ_->components_[p.component].fields;
            // Base 0 means object indices count from this template's own root; nesting shifts the
            // base later. Appending keeps fields inherited from a nested template ahead of the
            // overrides.
            for (auto& f : fields) target.push_back(Template::BoundField{std::move(f), 0});
        }
        return templ_;
    }

    // Returns a node index: 0 for the root, -1 when a part is not found. "Panel/Title" looks for
    // Panel among the root's children, then for Title among Panel's. Among siblings of the same
    // name the first one wins.
    std::int32_t FindObject(const std::string& path) const override {
        if (path.empty() || path == ".") return 0;
        std::int32_t current = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = path.find('/', start);
            const std::string part =
                path.substr(start, slash == std::string::npos ? slash : slash - start);
            std::int32_t next = -1;
            for (std::int32_t child : children_[static_cast<std::size_t>(current)]) {
                if (templ_->nodes_[static_cast<std::size_t>(child)].name == part) {
                    next = child;
                    break;
                }
            }
            if (next < 0) return -1;
            current = next;
            if (slash == std::string::npos) return current;
            start = slash + 1;
        }
    }

    // Dependable only in the second pass, since an object's componentCount is filled in after its
    // component list has been read.
    bool HasComponent(std::int32_t object, bool (*matches)(const ComponentType&)) const override {
        const auto& node = templ_->nodes_[static_cast<std::size_t>(object)];
        for (std::uint32_t i = 0; i < node.componentCount; ++i) {
            if (matches(*templ_->components_[node.firstComponent + i].type)) return true;
        }
        return false;
    }

  private:
    // The component is kept as an index because components_ still grows and may move its elements.
    // The fields pointer refers to the document and owns nothing.
    struct Pending {
        std::uint32_t component;
        const json* fields;
        std::string pointer;
        const ComponentType* type;
        bool isRect;
    };

    // Keeps nodes_ and children_ the same length. A parent is added before its children and so has
    // the smaller index, which Build depends on.
    std::int32_t AddNode(std::int32_t parent) {
        const auto index = static_cast<std::int32_t>(templ_->nodes_.size());
        templ_->nodes_.emplace_back();
        templ_->nodes_.back().parent = parent;
        children_.emplace_back();
        if (parent >= 0) children_[static_cast<std::size_t>(parent)].push_back(index);
        return index;
    }

    // The reference is valid only until the next AddNode, which may move the nodes; hold the index
    // across such calls.
    Template::Node& NodeAt(std::int32_t index) {
        return templ_->nodes_[static_cast<std::size_t>(index)];
    }

    // The keys an object and an instance share; false when `key` is none of them.
    bool ReadObjectKey(const std::string& key, const json& value, std::int32_t index) {
        // This scope closes on return, so a caller that gets false opens its own before reporting
        // the unknown key.
        ParseContext::Scope scope(context_, key);
        if (key == "name") {
            std::string name = context_.ParseString(value);
            if (name.empty()) context_.Fail("an object name may not be empty");
            // FindObject splits paths at '/', so such a name could not be reached.
            if (name.find('/') != std::string::npos)
                context_.Fail("an object name may not contain '/'");
            NodeAt(index).name = std::move(name);
        } else if (key == "active") {
            NodeAt(index).active = context_.ParseBool(value);
        } else if (key == "layer") {
            NodeAt(index).layer = static_cast<int>(context_.ParseInteger(value, 0, 31));
        } else if (key == "tag") {
            NodeAt(index).tag = context_.ParseString(value);
        } else if (key == "position") {
            NodeAt(index).position = glm::vec3(context_.ParseVector(value, 3));
            // One flag covers position, rotation and scale: with only a position given, the other
            // two are applied with the values the node already has, which for an instance come
            // from the nested root.
            NodeAt(index).hasTransform = true;
        } else if (key == "rotation") {
            // The file gives angles in degrees: [0, 90, 0] becomes about 1.5708 radians around y.
            NodeAt(index).rotation =
                glm::quat(glm::radians(glm::vec3(context_.ParseVector(value, 3))));
            NodeAt(index).hasTransform = true;
        } else if (key == "scale") {
            NodeAt(index).scale = glm::vec3(context_.ParseVector(value, 3));
            NodeAt(index).hasTransform = true;
        } else {
            return false;
        }
        return true;
    }

    const ComponentType& RectType() {
        const ComponentType* type = context_.Registry().FindComponent(kRectType);
        if (!type)
            context_.Fail("\"rect\" needs the RectTransform component type to be registered");
        return *type;
    }

    // Adds the object, then its components, then its children depth first. Finishing the
    // components before the children keeps them in one unbroken range of components_, which
    // firstComponent and componentCount describe.
    void CompileObject(const json& node, std::int32_t parent) {
        context_.ExpectObject(node, "an object");
        if (node.contains("template")) {
            CompileInstance(node, parent);
            return;
        }
        const std::int32_t index = AddNode(parent);
        // Defaults that a "name" key replaces: the root of "ui/menu.json" is called "menu", other
        // objects "Object".
        NodeAt(index).name = parent < 0 ? fs::path(templ_->path_).stem().string() : "Object";
        NodeAt(index).firstComponent = static_cast<std::uint32_t>(templ_->components_.size());

        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "rect" || key == "components" || key == "children") continue;
            if (!ReadObjectKey(key, *it, index)) {
                ParseContext::Scope scope(context_, key);
                context_.Fail("unknown object key '" + key + "' (" + kObjectKeys + ")");
            }
        }

        bool hasRect = false;
        if (auto rect = node.find("rect"); rect != node.end()) {
            ParseContext::Scope scope(context_, "rect");
            context_.ExpectObject(*rect, "the fields of the object's RectTransform");
            // Added ahead of the list, so the RectTransform is the object's first component and
            // hasRect can catch a second one below.
            AddComponent(RectType(), true, &*rect, true);
            hasRect = true;
        }
        if (auto list = node.find("components"); list != node.end()) {
            ParseContext::Scope scope(context_, "components");
            context_.ExpectArray(*list, "a list of components");
            for (std::size_t i = 0; i < list->size(); ++i) {
                ParseContext::Scope item(context_, i);
                const json& c = (*list)[i];
                context_.ExpectObject(c, "a component {\"type\": ...}");
                auto typeIt = c.find("type");
                if (typeIt == c.end()) context_.Fail("a component needs a \"type\"");
                const ComponentType* type = nullptr;
                {
                    ParseContext::Scope typeScope(context_, "type");
                    const std::string name = context_.ParseString(*typeIt);
                    type = context_.Registry().FindComponent(name);
                    if (!type) context_.Fail("unknown component type '" + name + "'");
                    if (hasRect && type->name == kRectType) {
                        context_.Fail(
                            "RectTransform is given both as \"rect\" and in \"components\"");
                    }
                }
                bool enabled = true;
                if (auto e = c.find("enabled"); e != c.end()) {
                    ParseContext::Scope enabledScope(context_, "enabled");
                    enabled = context_.ParseBool(*e);
                }
                AddComponent(*type, enabled, &c, false);
            }
        }
        // Must come before the children, whose components go into the same array: starting at 4
        // with 7 entries now gives 3, and later entries belong to other objects.
        NodeAt(index).componentCount =
            static_cast<std::uint32_t>(templ_->components_.size()) - NodeAt(index).firstComponent;

        if (auto list = node.find("children"); list != node.end()) {
            ParseContext::Scope scope(context_, "children");
            context_.ExpectArray(*list, "a list of objects");
            for (std::size_t i = 0; i < list->size(); ++i) {
                ParseContext::Scope item(context_, i);
                CompileObject((*list)[i], index);
            }
        }
    }

    // Only type and state are stored now. The fields wait in pending_ with the current position,
    // as they may name objects further down the file.
    void AddComponent(const ComponentType& type, bool enabled, const json* fields, bool isRect) {
        const auto component = static_cast<std::uint32_t>(templ_->components_.size());
        Template::ComponentEntry def;
        def.type = &type;
        def.enabled = enabled;
        templ_->components_.push_back(std::move(def));
        pending_.push_back(Pending{component, fields, context_.Pointer(), &type, isRect});
    }

    // Copies the nested template in whole, then lets the instance change its root: the shared
    // object keys and the RectTransform fields. "components" and "children" are refused as unknown
    // keys.
    void CompileInstance(const json& node, std::int32_t parent) {
        std::string path;
        std::shared_ptr<const Template> nested;
        {
            ParseContext::Scope scope(context_, "template");
            path = context_.ParseAssetPath(node["template"]);
            // Load checks for cycles too, but here the error can point at the "template" key and
            // show the chain, such as a -> b -> a.
            auto& loading = library_.state_->loading;
            if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
                std::string chain;
                for (const auto& p : loading) chain += library_.AssetPath(p) + " -> ";
                context_.Fail("cyclic template reference " + chain + library_.AssetPath(path));
            }
            if (!library_.Exists(path))
                context_.Fail("missing file '" + library_.AssetPath(path) + "'");
            // Load keeps finished templates, so one that is nested many times is parsed once.
            nested = library_.Load(path);
        }

        // Flatten the nested tree into this one; its fields keep pointing into it.
        const auto nodeOffset = static_cast<std::uint32_t>(templ_->nodes_.size());
        const auto componentOffset = static_cast<std::uint32_t>(templ_->components_.size());
        for (std::size_t i = 0; i < nested->nodes_.size(); ++i) {
            const Template::Node& source = nested->nodes_[i];
            // The nested root hangs under the instance's parent; other nodes shift with the array.
            // With 5 nodes already present, a nested parent index of 1 becomes 6.
            const std::int32_t index =
                AddNode(i == 0 ? parent : static_cast<std::int32_t>(source.parent + nodeOffset));
            Template::Node& n = NodeAt(index);
            // Copying the whole node overwrites the parent AddNode has set, so it is saved and put
            // back.
            const std::int32_t keepParent = n.parent;
            n = source;
            n.parent = keepParent;
            n.firstComponent += componentOffset;
        }
        for (const auto& source : nested->components_) {
            // Works on a copy, as the nested template is shared with other users. Bases add up
            // over levels: a template placed at 4 inside one placed at 10 ends up with base 14,
            // where its root now is.
            Template::ComponentEntry def = source;
            for (auto& f : def.fields) f.base += nodeOffset;
            templ_->components_.push_back(std::move(def));
        }

        const auto root = static_cast<std::int32_t>(nodeOffset);
        // Runs after the copy so that the instance's values replace those of the nested root; keys
        // not given keep the nested values.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template" || key == "rect") continue;
            if (!ReadObjectKey(key, *it, root)) {
                ParseContext::Scope scope(context_, key);
                context_.Fail("unknown key '" + key + "' for a template instance (" +
                              kInstanceKeys + ")");
            }
        }
        if (auto rect = node.find("rect"); rect != node.end()) {
            ParseContext::Scope scope(context_, "rect");
            context_.ExpectObject(*rect, "fields of the nested root's RectTransform");
            const Template::Node& n = NodeAt(root);
            std::int32_t found = -1;
            for (std::uint32_t i = 0; i < n.componentCount && found < 0; ++i) {
                if (templ_->components_[n.firstComponent + i].type->name == kRectType) {
                    found = static_cast<std::int32_t>(n.firstComponent + i);
                }
            }
            if (found < 0) {
                context_.Fail("the root of '" + library_.AssetPath(path) +
                              "' has no RectTransform to override");
            }
            const ComponentType* type = templ_->components_[static_cast<std::size_t>(found)].type;
            // These fields are compiled after the copied ones and appended to them, so Build
            // applies them last and they win. Their object paths are looked up in this file's
            // tree, not the nested one.
            pending_.push_back(
                Pending{static_cast<std::uint32_t>(found), &*rect, context_.Pointer(), type, true});
        }
    }

    TemplateLibrary& library_;
    std::shared_ptr<Template> templ_;
    ParseContext context_;
    std::vector<Pending> pending_;
    // Child indices per node, parallel to nodes_; used by FindObject while compiling and not kept
    // in the template.
    std::vector<std::vector<std::int32_t>> children_;
};

// ---- Template ----

SceneObject& Template::Build(Scene& scene, SceneObject* parent,
                             std::vector<Component*>* created) const {
    // Both parent checks run before anything is created, so a refused call leaves the scene as it
    // was.
    if (parent && !parent->IsLive()) {
        throw NullReferenceError("Cannot create '" + path_ + "' under a destroyed object");
    }
    if (parent && &parent->GetScene() != &scene) {
        throw ArgumentError("The parent of '" + path_ + "' belongs to another scene");
    }
    // Indexed like nodes_ and components_, which lets parents and fields find their objects by
    // number.
    std::vector<SceneObject*> objects(nodes_.size());
    std::vector<Component*> components(components_.size());
    SceneObject* root = nullptr;
    try {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            // A node's parent has a smaller index, so its slot in objects is already filled.
            SceneObject& o = scene.CreateObject(
                n.name, n.parent < 0 ? parent : objects[static_cast<std::size_t>(n.parent)]);
            objects[i] = &o;
            if (i == 0) root = &o;
            if (!n.active) o.SetActive(false);
            if (n.layer != 0) o.SetLayer(n.layer);
            if (n.tag != "Untagged") o.SetTag(n.tag);
            if (n.hasTransform) {
                o.SetLocalPosition(n.position);
                o.SetLocalRotation(n.rotation);
                o.SetLocalScale(n.scale);
            }
            for (std::uint32_t k = 0; k < n.componentCount; ++k) {
                const ComponentEntry& def = components_[n.firstComponent + k];
                std::shared_ptr<Component> c = def.type->create();
                // Switched off before it is attached, so AddComponent and its hooks do not meet it
                // enabled.
                if (!def.enabled) c->SetEnabled(false);
                components[n.firstComponent + k] = &o.AddComponent(std::move(c), def.type->hooks);
            }
        }
        // Fields are applied only now that all objects and components exist, because a field may
        // refer to an object later in the tree.
        ApplyContext context;
        context.objects = objects.data();
        for (std::size_t i = 0; i < components_.size(); ++i) {
            const ComponentEntry& def = components_[i];
            if (def.fields.empty()) continue;
            void* target = def.type->target(components[i]);
            if (def.type->beginFields) def.type->beginFields(components[i]);
            for (const auto& f : def.fields) {
                // Set for each field, since one component can mix fields from a nested template
                // with overrides that have another base.
                context.base = f.base;
                f.apply(target, context);
            }
            if (def.type->endFields) def.type->endFields(components[i]);
        }
    } catch (...) {
        // The other objects were created below the root, so destroying it covers a half-built
        // tree. The caller's list is still untouched at this point.
        if (root) scene.Destroy(*root);
        throw;
    }
    // Appends in template order and keeps what the list already held.
    if (created) created->insert(created->end(), components.begin(), components.end());
    return *root;
}

// ---- TemplateLibrary ----

TemplateLibrary::TemplateLibrary(AssetLibrary& assets, std::string folder)
    : assets_(&assets), folder_(std::move(folder)), state_(std::make_shared<State>()) {
    state_->owner = this;
    // The asset library points to the library constructed last. It must outlive this object, whose
    // destructor still reaches into it.
    assets.templates_ = this;
}

TemplateLibrary::~TemplateLibrary() {
    // A newer library may have registered since; its entry must stay.
    if (assets_->templates_ == this) assets_->templates_ = nullptr;
}

std::string TemplateLibrary::AssetPath(const std::string& path) const {
    return folder_.empty() ? path : folder_ + "/" + path;
}

bool TemplateLibrary::Exists(const std::string& path) const {
    return !path.empty() && assets_->Exists(AssetPath(path));
}

TemplateRef TemplateLibrary::Get(const std::string& path) {
    // Reads no file, so a missing or broken template shows up only when the ref is first resolved.
    auto& slot = state_->slots[path];
    if (!slot) {
        slot = std::make_shared<TemplateRef::Slot>();
        slot->path = path;
        slot->library = state_;
    }
    return TemplateRef(slot);
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& path) {
    // Looked up before the cycle check; a template gets in here only once it is complete.
    if (auto it = state_->compiled.find(path); it != state_->compiled.end()) return it->second;
    const std::string file = AssetPath(path);
    try {
        (void)assets_->FullPath(file);
    } catch (const ArgumentError& e) {
        // Gives callers the same error type for a bad path as for a cycle, with the file named.
        throw TemplateError(file + ": invalid template path: " + e.what());
    }
    // Catches a path that is asked for again while it is being compiled and did not come through
    // the check in CompileInstance.
    if (std::find(state_->loading.begin(), state_->loading.end(), path) != state_->loading.end()) {
        throw TemplateError(file + ": cyclic template reference");
    }
    const json doc = assets_->ReadJson(file);
    ++parses_;
    state_->loading.push_back(path);
    // Directly after the push, so nothing can throw between the two and leave the path behind.
    LoadingGuard guard{state_->loading};
    TemplateCompiler compiler(*this, path);
    auto compiled = compiler.Compile(doc);
    // Reached only on success, so a file that failed is read afresh at the next call.
    state_->compiled.emplace(path, compiled);
    return compiled;
}

}  // namespace engine
