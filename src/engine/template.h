#pragma once

// Templates: JSON files under assets/templates/, each one object tree.
//
//   {
//     "name": "Row",                  root default: the file name without ".json"
//     "active": true,                 default true
//     "layer": 5,                     0..31, default 0
//     "tag": "Player",                default "Untagged"
//     "position": [0, 0, 0], "rotation": [0, 0, 90] (degrees), "scale": [1, 1, 1],
//     "rect": { ...fields },          shorthand for a first "RectTransform" component
//     "components": [ {"type": "Image", "enabled": true, ...fields}, ... ],
//     "children": [ ...objects... ]
//   }
//
// An object may instead be an instance of another template:
//
//   { "template": "widgets/button.json", "name": "Ok", "active": false, "layer": 5,
//     "tag": "...", "position": [...], "rotation": [...], "scale": [...], "rect": {...} }
//
// where every key but "template" overrides the nested root ("rect" overrides fields of the
// nested root's RectTransform). References ("Panel/Ok") are paths from the root of the file
// they are written in and may reach into nested instances. Template paths are relative to
// the templates folder; other asset paths to the asset folder. Comments are allowed.
//
// Each file is parsed and compiled once into a flat list of objects and components with
// their fields ready to apply; creating an instance reads no JSON.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"

namespace engine {

class TemplateCompiler;

class Template {
  public:
    // Relative to the templates folder.
    const std::string& Path() const { return path_; }
    const std::string& RootName() const { return nodes_.front().name; }
    std::size_t ObjectCount() const { return nodes_.size(); }
    std::size_t ComponentCount() const { return components_.size(); }

    // Creates the tree under `parent` (a root when nullptr) with every field filled, and
    // appends its components in tree order to `created`. Call it inside the scene's
    // creation batch: OnCreate must wait until the caller has injected (see Instantiate in
    // container.h). On an error the new tree is destroyed and the error rethrown.
    SceneObject& Build(Scene& scene, SceneObject* parent,
                       std::vector<Component*>* created = nullptr) const;

  private:
    friend class TemplateCompiler;

    struct Node {
        std::string name;
        std::int32_t parent = -1;  // index in nodes_, -1 for the root
        bool active = true;
        int layer = 0;
        std::string tag = "Untagged";
        bool hasTransform = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::uint32_t firstComponent = 0;
        std::uint32_t componentCount = 0;
    };
    struct BoundField {
        FieldApply apply;
        std::uint32_t base = 0;  // node index of the root of the file the field came from
    };
    struct ComponentEntry {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<BoundField> fields;
    };

    std::string path_;
    std::vector<Node> nodes_;                 // depth first, parents before children
    std::vector<ComponentEntry> components_;  // grouped by node, in node order
};

// Compiled templates of one asset folder, each file parsed once.
class TemplateLibrary {
  public:
    // Templates under `<assets root>/<folder>`; attaches itself to `assets`.
    explicit TemplateLibrary(AssetLibrary& assets, std::string folder = "templates");
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // A handle for `path`; nothing is read until it is used.
    TemplateRef Get(const std::string& path);
    // Parsed and compiled on first call, then cached. TemplateError on bad data.
    std::shared_ptr<const Template> Load(const std::string& path);
    bool Exists(const std::string& path) const;
    // "templates/<path>", as messages name files.
    std::string AssetPath(const std::string& path) const;

    AssetLibrary& Assets() const { return *assets_; }
    const std::string& Folder() const { return folder_; }
    // Template files parsed so far (a cached file is never parsed again).
    std::size_t ParseCount() const { return parses_; }

    struct State;

  private:
    friend class TemplateCompiler;
    AssetLibrary* assets_;
    std::string folder_;
    std::shared_ptr<State> state_;
    std::size_t parses_ = 0;
};

}  // namespace engine
