/*
 * Keeps shared instances by type and wires them into scene objects. Creating a template and
 * starting a scene follow the same path: open a creation batch, build, inject, end the batch, so
 * that OnCreate runs only on wired objects. If a step throws, the new objects are destroyed before
 * the batch ends and the error goes on to the caller. SceneContext runs its installers between
 * building and injecting, because injection resolves what they bind.
 */
#include "engine/container.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/template.h"

namespace engine {

// ---- Container ----

Container::Container() {
    Bind<Container>(*this);
}

// A second binding is refused, not swapped in. A destroyed component's entry still counts as
// bound, so its type needs an Unbind before it can be bound again.
void Container::Add(std::type_index type, const std::string& name, Binding binding) {
    thread_.Check("Container::Bind");
    if (bindings_.count(type)) throw ArgumentError("Type '" + name + "' is already bound");
    bindings_.emplace(type, std::move(binding));
}

void* Container::Lookup(std::type_index type, const std::string& name, bool required) const {
    auto it = bindings_.find(type);
    if (it == bindings_.end()) {
        if (!required) return nullptr;
        throw KeyNotFoundError("No binding for type '" + name + "' in the container");
    }
    const Binding& b = it->second;
    // Only components that had a live shared owner when bound by reference are watched. For other
    // bindings by reference the pointer is returned unchecked, so the caller must keep the
    // instance alive.
    if (b.watched) {
        auto c = b.component.lock();
        // Both tests are needed: a destroyed component may still be held by someone's shared
        // pointer, so lock() alone would succeed.
        if (!c || !c->IsAlive()) {
            if (!required) return nullptr;
            throw NullReferenceError("The instance bound for type '" + name +
                                     "' has been destroyed");
        }
    }
    return b.ptr;
}

void Container::CheckSceneInstances(const std::string& name, std::size_t count) {
    if (count == 0) {
        throw KeyNotFoundError("No instance of type '" + name + "' found in the scene to bind");
    }
    if (count > 1) {
        Log::Error("Found " + std::to_string(count) + " instances of type '" + name +
                   "' in the scene; binding the first");
    }
}

// A bound Scene wins over the running engine's, so a container can serve a scene other than the
// current one.
Scene& Container::DefaultScene() const {
    if (auto* scene = TryResolve<Scene>()) return *scene;
    if (auto* engine = Engine::TryCurrent()) return engine->GetScene();
    throw NullReferenceError("No scene to create the template in: bind a Scene or run an engine");
}

namespace {

// Creates the tree in a batch, injects, then ends the batch so OnCreate runs after all
// injection. On an error the new tree is destroyed before its hooks could run.
SceneObject& InstantiateIn(Scene& scene, const Template& templ, SceneObject* parent,
                           Container* container) {
    // Build fills this with the new components, so injection touches only them and not what the
    // parent already had.
    std::vector<Component*> created;
    created.reserve(templ.ComponentCount());
    scene.BeginCreationBatch();
    SceneObject* root = nullptr;
    try {
        root = &templ.Build(scene, parent, &created);
        if (container) {
            for (Component* c : created) c->Inject(*container);
        }
    } catch (...) {
        // Destroy has to come before EndCreationBatch, which would otherwise run the hooks of a
        // half-injected tree. If Build itself threw, root is still null, but the batch must be
        // ended all the same.
        if (root) scene.Destroy(*root);
        scene.EndCreationBatch();
        throw;
    }
    scene.EndCreationBatch();
    return *root;
}

}  // namespace

SceneObject& Container::Instantiate(const TemplateRef& templ, SceneObject* parent) {
    // A parent decides the scene; DefaultScene, which may throw, is asked only without one.
    return Instantiate(*templ.Get(), parent ? parent->GetScene() : DefaultScene(), parent);
}

SceneObject& Container::Instantiate(const TemplateRef& templ, Scene& scene, SceneObject* parent) {
    return Instantiate(*templ.Get(), scene, parent);
}

SceneObject& Container::Instantiate(const Template& templ, Scene& scene, SceneObject* parent) {
    return InstantiateIn(scene, templ, parent, this);
}

void Container::Inject(SceneObject& root) {
    // Copies: an Inject may add components or children.
    auto components = root.Components();
    for (auto& c : components) {
        // An earlier Inject may have destroyed this component; the copied list still holds it, so
        // it is skipped here.
        if (c->IsAlive()) c->Inject(*this);
    }
    auto children = root.Children();
    for (auto& child : children) {
        if (child->IsLive()) Inject(*child);
    }
}

void Container::InjectScene(Scene& scene) {
    auto roots = scene.Roots();
    for (auto& r : roots) {
        if (r->IsLive()) Inject(*r);
    }
}

SceneObject& Instantiate(Scene& scene, const TemplateRef& templ, SceneObject* parent) {
    return InstantiateIn(scene, *templ.Get(), parent, nullptr);
}

SceneObject& Instantiate(Scene& scene, const Template& templ, SceneObject* parent) {
    return InstantiateIn(scene, templ, parent, nullptr);
}

// ---- SceneContext ----

namespace {

class FunctionInstaller : public Installer {
  public:
    explicit FunctionInstaller(std::function<void(Container&, Scene&)> fn) : fn_(std::move(fn)) {}
    void InstallBindings(Container& container, Scene& scene) override { fn_(container, scene); }

  private:
    std::function<void(Container&, Scene&)> fn_;
};

}  // namespace

SceneContext& SceneContext::AddInstaller(std::shared_ptr<Installer> installer) {
    if (!installer) throw ArgumentError("Cannot add a null installer");
    installers_.push_back(std::move(installer));
    return *this;
}

SceneContext& SceneContext::AddInstaller(std::function<void(Container&, Scene&)> install) {
    if (!install) throw ArgumentError("Cannot add an empty installer");
    return AddInstaller(std::make_shared<FunctionInstaller>(std::move(install)));
}

SceneObject& SceneContext::Load(Scene& scene, const TemplateRef& sceneTemplate) {
    return Load(scene, *sceneTemplate.Get());
}

SceneObject& SceneContext::Load(Scene& scene, const Template& sceneTemplate) {
    SceneObject* root = nullptr;
    // root is set by the time Run returns: if Build throws, Run rethrows and the dereference below
    // is not reached.
    Run(scene, [&](Scene& s) { root = &sceneTemplate.Build(s, nullptr); });
    return *root;
}

void SceneContext::Run(Scene& scene, const std::function<void(Scene&)>& build) {
    // Marks where this run's roots begin. With 2 roots before and 5 at the failure, the cleanup
    // destroys indexes 2 to 4 and leaves the first two.
    const std::size_t rootsBefore = scene.Roots().size();
    scene.BeginCreationBatch();
    try {
        if (build) build(scene);
        for (auto& installer : installers_) installer->InstallBindings(*container_, scene);
        // Searched after the added installers have run, so these components can resolve what those
        // bound, and ones the installers created are found too.
        for (InstallerComponent* installer : scene.FindAll<InstallerComponent>(true)) {
            installer->InstallBindings(*container_);
        }
        // Covers the whole scene, including roots that were there before this run.
        container_->InjectScene(scene);
    } catch (...) {
        // Nothing built here may start half-wired.
        auto roots = scene.Roots();
        for (std::size_t i = rootsBefore; i < roots.size(); ++i) scene.Destroy(*roots[i]);
        scene.EndCreationBatch();
        throw;
    }
    scene.EndCreationBatch();
}

}  // namespace engine
