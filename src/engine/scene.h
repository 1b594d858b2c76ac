#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/errors.h"
#include "engine/owner_thread.h"

namespace engine {

// Counts changes to how the scene looks that leave its structure alone (a transform, a
// graphic's look, a canvas setting); setters count only real changes. The interface layer
// lays out and draws again only after one of these, a structure change or a layout mark.
void MarkDrawChanged();
std::uint64_t DrawChangeCount();

// Assigns and counts a drawing change when the value really changes.
template <class T>
void SetDrawValue(T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkDrawChanged();
}

class Scene;
class SceneObject;
class Component;
class Container;
class Collider;

// Which lifecycle hooks a component type overrides; only those cost anything per frame.
struct HookFlags {
    bool firstFrame = true;
    bool frame = false;
};

template <class T>
constexpr HookFlags HookFlagsOf();

// The base of everything attached to a scene object. All hooks are optional.
class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Called before OnCreate when the object is made from a template through the container.
    virtual void Inject(Container&) {}
    // Inside the creating call (after injection), or when the object first becomes active.
    virtual void OnCreate() {}
    // Once, in the first frame after creation in which the component is active.
    virtual void OnFirstFrame() {}
    // Every frame while active and enabled.
    virtual void OnFrame() {}
    // At the end of the frame in which its object was destroyed.
    virtual void OnDestroy() {}
    virtual void OnCollisionBegin(Collider&) {}
    virtual void OnCollisionEnd(Collider&) {}
    virtual void OnTriggerEnter(Collider&) {}
    // The object was moved under another parent.
    virtual void OnParentChanged() {}
    // True when, without input, OnFrame would change nothing until something else wakes the
    // loop; the frame loop may then sleep. Per-frame components that only react to input or
    // to a state they poll while it moves say so.
    virtual bool IsIdle() const { return false; }
    // Bits a layer above the scene sets for the kinds of component it looks for on an object
    // (the interface layer's UiKind), so it finds them without a cast per kind; 0 here.
    virtual std::uint32_t KindBits() const { return 0; }

    SceneObject& Object() const { return *object_; }
    // nullptr before the component is attached.
    SceneObject* ObjectOrNull() const { return object_.get(); }
    Scene& GetScene() const;
    // False once its object's destruction has been carried out.
    bool IsAlive() const { return alive_; }
    // Alive and not scheduled for destruction.
    bool IsLive() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

  private:
    friend class Scene;
    friend class SceneObject;
    // Owning: a component keeps its object alive, so Object() stays valid while anything
    // holds the component (a locked Ref, the destruction queue), even after the object has
    // left the tree. The object owns its components as well; only destruction cuts that
    // cycle: Scene::DestroyNow clears a destroyed object's list of components, and
    // Scene::RunDestruction takes a component destroyed on its own out of its object's list.
    std::shared_ptr<SceneObject> object_;
    HookFlags hooks_;
    bool enabled_ = true;
    bool alive_ = true;
    bool destroying_ = false;
    bool created_ = false;
    bool started_ = false;
    bool pendingFirstFrame_ = false;
    std::int32_t frameSlot_ = -1;
};

// A weak handle to a component or an object: reads as gone after destruction.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    Ref(T* raw) {
        if (raw) ptr_ = std::static_pointer_cast<T>(raw->weak_from_this().lock());
    }
    Ref(T& raw) : Ref(&raw) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : ptr_(other.Weak()) {}

    // The target while it lives, else nullptr.
    T* Get() const {
        auto p = ptr_.lock();
        if (!p || !p->IsAlive()) return nullptr;
        return p.get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Throws NullReferenceError when gone.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p) throw NullReferenceError("Object reference not set to an instance of an object");
        return *p;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    std::weak_ptr<T> Weak() const { return ptr_; }
    void Reset() { ptr_.reset(); }

  private:
    std::weak_ptr<T> ptr_;
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    explicit SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }
    std::uint64_t Id() const { return id_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !destroying_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool IsAlive() const { return alive_; }
    // Alive and not scheduled for destruction.
    bool IsLive() const { return alive_ && !destroying_; }

    SceneObject* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Puts the children in `order`, which holds each of them once (ArgumentError otherwise):
    // one pass, however many move.
    void SetChildOrder(const std::vector<SceneObject*>& order);
    // nullptr makes it a root. keepWorld keeps its world position, rotation and scale.
    void SetParent(SceneObject* parent, bool keepWorld = false);
    // A child by name path "a/b/c"; nullptr when absent.
    SceneObject* Find(const std::string& path) const;
    // "root/child/grandchild".
    std::string Path() const;

    // Transform (the full 3D one; interface objects add a RectTransform on top).
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { SetDrawValue(localPosition_, p); }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { SetDrawValue(localRotation_, q); }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { SetDrawValue(localScale_, s); }
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;
    void SetWorldPosition(const glm::vec3& p);
    glm::quat WorldRotation() const;
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Moves along its own axes.
    void TranslateLocal(const glm::vec3& delta);

    // Components. AddComponent runs OnCreate at once unless a creation batch is open.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::shared_ptr<Component> component, HookFlags hooks);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Scene;
    void UpdateActiveInHierarchy(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::uint64_t id_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool orderMark_ = false;  // SetChildOrder's "placed already"
    bool alive_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    // GetComponent answers by asked type, kept up to date as components come (an add can
    // only fill an empty answer: the first match stays first) and dropped when one goes.
    // Without it every button on a crowded object scans all the others when it is created.
    struct Lookup {
        const void* type;  // LookupKey<T>: one address per asked type, compared as a pointer
        void* (*cast)(Component*);
        void* found;
    };
    mutable std::vector<Lookup> lookups_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// The tree of objects and the lifecycle passes the frame loop drives. Creating, destroying
// and re-parenting objects and adding components happen on the thread that made the scene
// (a debug build aborts otherwise).
class Scene {
  public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new active object, a root or under `parent`.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; hooks stop at once.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots_; }
    // "a/b/c" from the roots.
    SceneObject* Find(const std::string& path) const;

    // First live component of type T in scene order (depth first, roots in order).
    template <class T>
    T* FindFirst(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    // Every object in scene order.
    void Visit(const std::function<void(SceneObject&)>& visit, bool includeInactive = true) const;

    // While a batch is open, OnCreate calls wait for EndCreationBatch (template creation).
    void BeginCreationBatch() { ++batchDepth_; }
    void EndCreationBatch();

    // Passes driven by the frame loop.
    void RunFirstFrames();
    void RunFrames();
    void RunDestruction();
    // Destroys everything (OnDestroy included), e.g. on shutdown.
    void Clear();

    std::size_t ObjectCount() const { return objectCount_; }
    std::size_t FrameComponentCount() const;
    // Changes whenever an object is created, destroyed, moved, re-ordered or (de)activated, or
    // a component is added, removed or enabled: what layouts depend on besides sizes.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    void TouchStructure() { ++structureVersion_; }
    // True when the next frame has work regardless of time: first-frame hooks to run,
    // destruction to carry out, or an active per-frame component that is not idle.
    bool NeedsFrame() const;

    // Calls `fn` guarding against errors: they are logged at exception level.
    static void Guard(const char* what, const std::function<void()>& fn);

  private:
    friend class SceneObject;
    friend class Component;
    void OnComponentAdded(Component& c);
    void Awake(Component& c);
    void AwakeSubtree(SceneObject& o);
    void QueueFirstFrame(Component& c);
    void DestroyNow(SceneObject& o);
    void Unregister(Component& c);
    template <class T>
    static void CollectFrom(const SceneObject& o, std::vector<T*>& out, bool includeInactive,
                            bool firstOnly);

    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<Component*> frameList_;
    bool frameListDirty_ = false;
    std::vector<std::weak_ptr<Component>> firstFrameQueue_;
    std::vector<std::weak_ptr<Component>> firstFrameRunning_;
    std::vector<std::shared_ptr<SceneObject>> destroyQueue_;
    std::vector<std::shared_ptr<Component>> destroyComponentQueue_;
    std::vector<std::weak_ptr<Component>> batchQueue_;
    int batchDepth_ = 0;
    std::size_t objectCount_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t structureVersion_ = 0;
    OwnerThread thread_;
};

// ---- templates ----

template <class T>
constexpr HookFlags HookFlagsOf() {
    HookFlags f;
    f.frame = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    f.firstFrame = !std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>;
    return f;
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c), HookFlagsOf<T>());
    return ref;
}

namespace detail {
template <class T>
inline char LookupKey = 0;  // not const: never merged with another
}  // namespace detail

template <class T>
T* SceneObject::GetComponent() const {
    const void* type = &detail::LookupKey<T>;
    for (const Lookup& l : lookups_) {
        if (l.type == type) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) {
            found = t;
            break;
        }
    }
    lookups_.push_back(
        Lookup{type, [](Component* c) -> void* { return dynamic_cast<T*>(c); }, found});
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                    bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
void Scene::CollectFrom(const SceneObject& o, std::vector<T*>& out, bool includeInactive,
                        bool firstOnly) {
    if (!o.IsLive()) return;
    if (!includeInactive && !o.ActiveInHierarchy()) return;
    for (auto& c : o.components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : o.children_) {
        CollectFrom(*child, out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Scene::FindFirst(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
        CollectFrom(*r, out, includeInactive, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_) CollectFrom(*r, out, includeInactive, false);
    return out;
}

}  // namespace engine
