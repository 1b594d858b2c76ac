#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/errors.h"
#include "engine/owner_thread.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_name.h"

namespace engine {

class Template;

// Single shared instances by type, and creation of templates with injection.
//
// A binding is looked up by the exact type it was bound as: Bind<T> answers Resolve<T>,
// BindAs<I> answers Resolve<I>. The container answers Resolve<Container>() with itself.
// Main thread only: the thread that made it (a debug build aborts on a Bind or Unbind from
// another).
class Container {
  public:
    Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Owning binding. Binding a type twice is an ArgumentError (Unbind first).
    template <class T>
    void Bind(std::shared_ptr<T> instance) {
        BindAs<T>(std::move(instance));
    }
    // Non-owning: the caller keeps it alive. A bound component that is destroyed
    // resolves as a NullReferenceError.
    template <class T>
    requires(!detail::IsSharedPtr<std::remove_cv_t<T>>) void Bind(T& instance) {
        BindAs<T>(instance);
    }
    template <class I, class T>
    requires std::is_convertible_v<T*, I*>
    void BindAs(std::shared_ptr<T> instance) {
        if (!instance) throw ArgumentError("Cannot bind a null instance of " + TypeNameOf<I>());
        I* p = instance.get();
        Binding b;
        b.ptr = const_cast<void*>(static_cast<const void*>(p));
        b.owner = std::move(instance);
        Add(typeid(I), TypeNameOf<I>(), std::move(b));
    }
    template <class I, class T>
    requires(std::is_convertible_v<T*, I*> &&
             !detail::IsSharedPtr<std::remove_cv_t<T>>) void BindAs(T& instance) {
        I* p = &instance;
        Binding b;
        b.ptr = const_cast<void*>(static_cast<const void*>(p));
        if constexpr (std::is_base_of_v<Component, T>) {
            b.component = instance.weak_from_this();
            b.watched = !b.component.expired();
        }
        Add(typeid(I), TypeNameOf<I>(), std::move(b));
    }
    template <class T>
    void Unbind() {
        thread_.Check("Container::Unbind");
        bindings_.erase(typeid(T));
    }
    template <class T>
    bool HasBinding() const {
        return bindings_.count(typeid(T)) != 0;
    }

    // Throws KeyNotFoundError naming the type when nothing is bound, NullReferenceError
    // when the bound component was destroyed.
    template <class T>
    T& Resolve() const {
        return *static_cast<T*>(Lookup(typeid(T), TypeNameOf<T>(), true));
    }
    // nullptr instead of an error.
    template <class T>
    T* TryResolve() const {
        return static_cast<T*>(Lookup(typeid(T), {}, false));
    }

    // Binds the one instance of T in the scene, inactive objects included (the first in
    // scene order when there are several). KeyNotFoundError when there is none.
    template <class T>
    T& BindFromScene(Scene& scene) {
        static_assert(std::is_base_of_v<Component, T>);
        auto all = scene.FindAll<T>(true);
        CheckSceneInstances(TypeNameOf<T>(), all.size());
        Bind<T>(*all.front());
        return *all.front();
    }

    // Creates the template's objects under `parent` (a root when nullptr) in one creation
    // batch, calls Inject(*this) on every component in tree order, then lets OnCreate run
    // in tree order. Without a parent the scene is the bound Scene, else the running
    // engine's. On an error nothing of the new tree stays live and the error is rethrown.
    SceneObject& Instantiate(const TemplateRef& templ, SceneObject* parent);
    SceneObject& Instantiate(const TemplateRef& templ, Scene& scene, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Template& templ, Scene& scene, SceneObject* parent = nullptr);

    // Injects every component of the subtree / the scene (inactive included), tree order.
    void Inject(SceneObject& root);
    void InjectScene(Scene& scene);

  private:
    struct Binding {
        void* ptr = nullptr;
        std::shared_ptr<void> owner;
        std::weak_ptr<Component> component;
        bool watched = false;
    };
    void Add(std::type_index type, const std::string& name, Binding binding);
    void* Lookup(std::type_index type, const std::string& name, bool required) const;
    static void CheckSceneInstances(const std::string& name, std::size_t count);
    Scene& DefaultScene() const;

    std::unordered_map<std::type_index, Binding> bindings_;
    OwnerThread thread_;
};

// Plain creation from a template: no injection; OnCreate runs in tree order once the whole
// tree exists and its fields are filled.
SceneObject& Instantiate(Scene& scene, const TemplateRef& templ, SceneObject* parent = nullptr);
SceneObject& Instantiate(Scene& scene, const Template& templ, SceneObject* parent = nullptr);

// Binds things into the container before anything is injected.
class Installer {
  public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container, Scene& scene) = 0;
};

// Binds the one instance of T found in the scene.
template <class T>
class FromSceneInstaller : public Installer {
  public:
    void InstallBindings(Container& container, Scene& scene) override {
        container.BindFromScene<T>(scene);
    }
};
template <class T>
std::shared_ptr<Installer> BindFromScene() {
    return std::make_shared<FromSceneInstaller<T>>();
}

// An installer placed in the scene as a component; the scene context runs every one it
// finds (inactive included, scene order) after its own installers.
class InstallerComponent : public Component {
  public:
    virtual void InstallBindings(Container& container) = 0;
};

// An installer component binding the one instance of T in the scene, e.g.
// `class PageOpenerInstaller : public engine::SceneInstaller<PageOpener> {};`.
template <class T>
class SceneInstaller : public InstallerComponent {
  public:
    void InstallBindings(Container& container) override { container.BindFromScene<T>(GetScene()); }
};

// The composition root of a scene: builds it (hooks held back), runs the installers,
// injects every component of the scene, then lets OnCreate run in scene order — all before
// the first frame.
class SceneContext {
  public:
    explicit SceneContext(Container& container) : container_(&container) {}

    SceneContext& AddInstaller(std::shared_ptr<Installer> installer);
    SceneContext& AddInstaller(std::function<void(Container&, Scene&)> install);
    template <class T>
    SceneContext& AddFromScene() {
        return AddInstaller(BindFromScene<T>());
    }

    // Creates the scene's template as a root and starts the scene.
    SceneObject& Load(Scene& scene, const TemplateRef& sceneTemplate);
    SceneObject& Load(Scene& scene, const Template& sceneTemplate);
    // Starts a scene whose objects `build` creates (called inside the creation batch).
    void Run(Scene& scene, const std::function<void(Scene&)>& build = {});

  private:
    Container* container_;
    std::vector<std::shared_ptr<Installer>> installers_;
};

}  // namespace engine
