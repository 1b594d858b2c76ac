/*
 * Keeps a scene's tree of objects and runs the hooks of their components. A component gets
 * OnCreate once its object is active in the hierarchy, waits in a queue for OnFirstFrame, and then
 * gets OnFrame while it is active and enabled. Destroy only marks and queues; RunDestruction calls
 * OnDestroy and takes things out of the tree. Lists of children and roots own their objects, while
 * parent_ is a plain pointer that has to be changed together with them. Hooks run with their
 * exceptions caught and logged, so one failing component does not stop the rest.
 */
#include "engine/scene.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/log.h"

namespace engine {

namespace {
// Main thread only, as every scene change is.
std::uint64_t g_drawChanges = 0;
}  // namespace

void MarkDrawChanged() {
    ++g_drawChanges;
}

std::uint64_t DrawChangeCount() {
    return g_drawChanges;
}

// ---- Component ----

Scene& Component::GetScene() const {
    // object_ is set by AddComponent, so a component's constructor must not call this.
    return object_->GetScene();
}

bool Component::IsLive() const {
    // False as soon as Destroy has marked the component or its object, although OnDestroy is still
    // to come.
    return alive_ && !destroying_ && object_ && object_->IsLive();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->GetScene().TouchStructure();
    // RunFirstFrames drops a component that is disabled when its turn comes, so enabling it has to
    // queue it again. One that was not created yet is queued by Awake.
    if (enabled && created_ && !started_ && object_) object_->GetScene().QueueFirstFrame(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && alive_ && !destroying_ && object_ && object_->ActiveInHierarchy();
}

// ---- SceneObject ----

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), id_(scene.nextId_++) {
    ++scene.objectCount_;
}

SceneObject::~SceneObject() {
    // Reaches into the scene, which must therefore outlive its objects, including those still held
    // by a shared_ptr elsewhere.
    --scene_->objectCount_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->TouchStructure();
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool before = activeInHierarchy_;
    UpdateActiveInHierarchy(parentActive);
    // Waking is due only when the object really became active. Under an inactive parent nothing
    // changes here, and the parent's own activation wakes this subtree later.
    if (!before && activeInHierarchy_) scene_->AwakeSubtree(*this);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    // Children receive the combined state, so one inactive ancestor outweighs their own
    // activeSelf_.
    for (auto& c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw ArgumentError("Layer must be between 0 and 31");
    layer_ = layer;
}

SceneObject* SceneObject::Child(std::size_t index) const {
    if (index >= children_.size()) throw IndexError("Child index out of range");
    return children_[index].get();
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    // Reached by an object that is in no list any more, as after its destruction.
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int current = SiblingIndex();
    if (current < 0) return;
    auto self = list[static_cast<std::size_t>(current)];
    list.erase(list.begin() + current);
    // The index counts positions after the object was taken out. In [A, B, C], moving A to 1 gives
    // [B, A, C], and an index of 3 is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    if (index != current) scene_->TouchStructure();
    list.insert(list.begin() + index, std::move(self));
}

// Puts the children in the given order, which must name each child once. Equal length, no foreign
// object and no repeat together prove that, without a search. children_ is replaced only after the
// whole list has passed.
void SceneObject::SetChildOrder(const std::vector<SceneObject*>& order) {
    scene_->thread_.Check("SceneObject::SetChildOrder");
    if (order.size() != children_.size()) {
        throw ArgumentError("SetChildOrder: " + std::to_string(order.size()) + " objects for " +
                            std::to_string(children_.size()) + " children of " + Path());
    }
    std::vector<std::shared_ptr<SceneObject>> sorted;
    sorted.reserve(order.size());
    bool moved = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        SceneObject* o = order[i];
        // A mark that is already set means a repeat: for children A and B, the order [A, A] fails
        // at the second A.
        if (!o || o->parent_ != this || o->orderMark_) {
            // The marks must be cleared before throwing, or the next call would take these
            // children for repeats.
            for (SceneObject* placed : order) {
                if (placed && placed->parent_ == this) placed->orderMark_ = false;
            }
            throw ArgumentError("SetChildOrder: the order of " + Path() +
                                " does not hold each child once");
        }
        o->orderMark_ = true;
        moved = moved || children_[i].get() != o;
        sorted.push_back(o->shared_from_this());
    }
    for (SceneObject* o : order) o->orderMark_ = false;
    if (!moved) return;
    children_.swap(sorted);
    scene_->TouchStructure();
}

void SceneObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    // One past the last position; SetSiblingIndex clamps it once the object is out of the list.
    SetSiblingIndex(static_cast<int>(list.size()));
}

void SceneObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    scene_->thread_.Check("SceneObject::SetParent");
    if (parent == parent_) return;
    // Starts at the new parent itself, so making an object its own parent is refused as well.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) throw ArgumentError("An object cannot become a child of its own subtree");
    }
    // Must be taken before parent_ changes, since it is computed through the parent chain.
    const glm::mat4 world = WorldMatrix();
    scene_->TouchStructure();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(),
                           [&](const std::shared_ptr<SceneObject>& o) { return o.get() == this; });
    // This reference keeps the object alive while it is in neither list.
    std::shared_ptr<SceneObject> self = it != from.end() ? *it : shared_from_this();
    if (it != from.end()) from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(self);
    if (keepWorld) {
        const glm::mat4 parentWorld = parent ? parent->WorldMatrix() : glm::mat4(1.0f);
        // Solves parentWorld * local = world. With an unrotated, unscaled parent at x = 10 and the
        // object at x = 12, the local x becomes 2. If decompose cannot split the matrix, the old
        // local values stay.
        const glm::mat4 local = glm::inverse(parentWorld) * world;
        glm::vec3 scale, translation, skew;
        glm::vec4 perspective;
        glm::quat rotation;
        if (glm::decompose(local, scale, rotation, translation, skew, perspective)) {
            localPosition_ = translation;
            localRotation_ = rotation;
            localScale_ = scale;
        }
    }
    const bool before = activeInHierarchy_;
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    for (auto& c : components_) {
        Scene::Guard("OnParentChanged", [&] { c->OnParentChanged(); });
    }
    if (!before && activeInHierarchy_) scene_->AwakeSubtree(*this);
}

// Follows the names downwards, one child per part. The first live child with a matching name is
// taken, active or not, and there is no going back: if the first "a" has no "b", "a/b" is nullptr
// even if a second "a" has one.
SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto& c : current->children_) {
            if (c->name_ == part && c->IsLive()) {
                next = c.get();
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

glm::mat4 SceneObject::LocalMatrix() const {
    // Applied to a point, this scales first, then rotates, then moves. WorldMatrix multiplies
    // these up to the root on each call, so its cost grows with depth.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 SceneObject::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 SceneObject::WorldPosition() const {
    return glm::vec3(WorldMatrix()[3]);
}

void SceneObject::SetWorldPosition(const glm::vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // The parent's inverse turns the world point into the parent's space; the fourth component 1
    // makes its translation count.
    SetLocalPosition(glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.0f)));
}

glm::quat SceneObject::WorldRotation() const {
    return parent_ ? parent_->WorldRotation() * localRotation_ : localRotation_;
}

glm::vec3 SceneObject::Forward() const {
    return WorldRotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Right() const {
    return WorldRotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::Up() const {
    return WorldRotation() * glm::vec3(0, 1, 0);
}

void SceneObject::TranslateLocal(const glm::vec3& delta) {
    // The step follows the object's own axes but is added in the parent's space, so the object's
    // scale does not stretch it.
    SetLocalPosition(localPosition_ + localRotation_ * delta);
}

Component& SceneObject::AddComponent(std::shared_ptr<Component> component, HookFlags hooks) {
    scene_->thread_.Check("SceneObject::AddComponent");
    if (!alive_) throw NullReferenceError("Cannot add a component to a destroyed object");
    Component& c = *component;
    // Owner and hooks must be set before OnComponentAdded, which may run OnCreate at once and
    // reads both.
    c.object_ = shared_from_this();
    c.hooks_ = hooks;
    // Remembered lookups that found nothing are tried on the new component. Those with a result
    // keep it, so the component added earlier wins.
    for (Lookup& l : lookups_) {
        if (!l.found) l.found = l.cast(&c);
    }
    components_.push_back(std::move(component));
    scene_->TouchStructure();
    scene_->OnComponentAdded(c);
    return c;
}

// ---- Scene ----

Scene::Scene() = default;

Scene::~Scene() {
    // Done in the destructor's body because the OnDestroy hooks and the objects' destructors still
    // use the scene's members.
    Clear();
}

// Runs a hook and logs what it throws. `what` appears only for exceptions not derived from
// std::exception.
void Scene::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(DescribeError(e));
    } catch (...) {
        Log::Exception(std::string("unknown error in ") + what);
    }
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    thread_.Check("Scene::CreateObject");
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    SceneObject& ref = *o;
    TouchStructure();
    if (parent) {
        o->parent_ = parent;
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    return ref;
}

SceneObject* Scene::Find(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name_ == first && r->IsLive()) {
            return slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void Scene::Visit(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.IsLive() || (!includeInactive && !o.ActiveInHierarchy())) return;
        visit(o);
        // Goes by index and reads the size anew each time, so the visitor may add children; those
        // are visited too. An object that is skipped hides its whole subtree.
        for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

void Scene::OnComponentAdded(Component& c) {
    // Inside a batch OnCreate is put off until the outermost EndCreationBatch, so it can find what
    // the batch added after it. Weak pointers let a component vanish in the meantime.
    if (batchDepth_ > 0) {
        batchQueue_.push_back(c.weak_from_this());
        return;
    }
    Awake(c);
}

void Scene::EndCreationBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    // Moved out first, as an OnCreate may open another batch and fill batchQueue_ again.
    auto queue = std::move(batchQueue_);
    batchQueue_.clear();
    for (auto& w : queue) {
        if (auto c = w.lock()) Awake(*c);
    }
}

void Scene::Awake(Component& c) {
    // A component on an inactive object leaves here untouched; AwakeSubtree calls again when the
    // object becomes active.
    if (c.created_ || !c.alive_ || c.destroying_ || !c.object_->ActiveInHierarchy()) return;
    // Set before the hook, so that activating the object from within OnCreate does not run it
    // twice.
    c.created_ = true;
    if (c.hooks_.frame) {
        // The slot lets Unregister find the entry without a search. The list holds plain pointers,
        // so a component must be unregistered before it is freed.
        c.frameSlot_ = static_cast<std::int32_t>(frameList_.size());
        frameList_.push_back(&c);
    }
    Guard("OnCreate", [&] { c.OnCreate(); });
    QueueFirstFrame(c);
}

void Scene::AwakeSubtree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    // Copy: OnCreate may add components or children.
    auto components = o.components_;
    for (auto& c : components) {
        if (!c->created_) {
            Awake(*c);
        } else if (!c->started_) {
            // Created earlier, but its object was inactive when its first frame was due.
            QueueFirstFrame(*c);
        }
    }
    auto children = o.children_;
    for (auto& child : children) AwakeSubtree(*child);
}

void Scene::QueueFirstFrame(Component& c) {
    if (c.started_ || c.pendingFirstFrame_) return;
    // With neither hook there is nothing to wait for. A component with only OnFrame still queues,
    // since RunFrames skips those not started.
    if (!c.hooks_.firstFrame && !c.hooks_.frame) {
        c.started_ = true;
        return;
    }
    c.pendingFirstFrame_ = true;
    firstFrameQueue_.push_back(c.weak_from_this());
}

void Scene::RunFirstFrames() {
    if (firstFrameQueue_.empty()) return;
    // What is created during this pass starts next frame.
    firstFrameRunning_.swap(firstFrameQueue_);
    for (auto& w : firstFrameRunning_) {
        auto c = w.lock();
        if (!c) continue;
        // Cleared before the checks, so a component dropped by them can be queued again later.
        c->pendingFirstFrame_ = false;
        if (c->started_ || !c->created_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        Guard("OnFirstFrame", [&] { c->OnFirstFrame(); });
    }
    firstFrameRunning_.clear();
}

void Scene::RunFrames() {
    // The count is fixed up front: components added by an OnFrame wait for the next frame, and
    // access by index survives the list growing.
    const std::size_t count = frameList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameList_[i];
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        try {
            c->OnFrame();
        } catch (const std::exception& e) {
            Log::Exception(DescribeError(e));
        } catch (...) {
            Log::Exception("unknown error in OnFrame");
        }
    }
}

bool Scene::NeedsFrame() const {
    // Pending first frames and destructions need a frame even when each component is idle.
    if (!firstFrameQueue_.empty() || !destroyQueue_.empty() || !destroyComponentQueue_.empty())
        return true;
    for (const Component* c : frameList_) {
        if (c && c->started_ && c->IsActiveAndEnabled() && !c->IsIdle()) return true;
    }
    return false;
}

std::size_t Scene::FrameComponentCount() const {
    return static_cast<std::size_t>(
        std::count_if(frameList_.begin(), frameList_.end(), [](Component* c) { return c; }));
}

void Scene::Destroy(SceneObject& object) {
    thread_.Check("Scene::Destroy(SceneObject&)");
    if (!object.alive_ || object.destroying_) return;
    // Marks the whole subtree at once, so IsLive turns false for all of it, but only the top
    // object is queued; DestroyNow reaches the rest.
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroying_ = true;
        for (auto& child : o.children_) mark(*child);
    };
    mark(object);
    TouchStructure();
    destroyQueue_.push_back(object.shared_from_this());
}

void Scene::Destroy(Component& component) {
    thread_.Check("Scene::Destroy(Component&)");
    if (!component.alive_ || component.destroying_) return;
    component.destroying_ = true;
    TouchStructure();
    destroyComponentQueue_.push_back(component.shared_from_this());
}

void Scene::Unregister(Component& c) {
    if (c.frameSlot_ >= 0) {
        // The slot is emptied and not erased, which keeps the other slot numbers and a running
        // RunFrames loop valid. RunDestruction closes the gaps.
        frameList_[static_cast<std::size_t>(c.frameSlot_)] = nullptr;
        c.frameSlot_ = -1;
        frameListDirty_ = true;
    }
}

void Scene::DestroyNow(SceneObject& o) {
    if (!o.alive_) return;
    // Holds the object until the end of this call, even if a hook lets go of the last other
    // reference.
    auto keep = o.shared_from_this();
    for (auto& c : o.components_) {
        // OnDestroy answers OnCreate, so a component that was never created gets none. Its alive_
        // is still true during the hook.
        if (c->created_ && c->alive_) Guard("OnDestroy", [&] { c->OnDestroy(); });
        c->alive_ = false;
        Unregister(*c);
    }
    o.lookups_.clear();
    o.alive_ = false;
    o.destroying_ = true;
    // An object's own components are destroyed before those of its children.
    auto children = std::move(o.children_);
    o.children_.clear();
    for (auto& child : children) {
        child->parent_ = nullptr;
        DestroyNow(*child);
    }
    // Components keep their object; the object lets go of them so nothing cycles.
    o.components_.clear();
}

void Scene::RunDestruction() {
    // Repeats because OnDestroy may destroy further things. Both queues are moved out before use,
    // so such additions go to the next round.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto components = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& c : components) {
            // Already finished if its object was destroyed first.
            if (!c->alive_) continue;
            if (c->created_) Guard("OnDestroy", [&] { c->OnDestroy(); });
            c->alive_ = false;
            Unregister(*c);
            auto& list = c->object_->components_;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            c->object_->lookups_.clear();
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& o : objects) {
            if (!o->alive_) continue;
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            list.erase(std::remove(list.begin(), list.end(), o), list.end());
            o->parent_ = nullptr;
            DestroyNow(*o);
        }
    }
    if (frameListDirty_) {
        // Compact and renumber the slots.
        std::size_t out = 0;
        for (std::size_t i = 0; i < frameList_.size(); ++i) {
            if (Component* c = frameList_[i]) {
                // Slots move along with their entries: [A, null, C] becomes [A, C], and C's slot
                // goes from 2 to 1.
                c->frameSlot_ = static_cast<std::int32_t>(out);
                frameList_[out++] = c;
            }
        }
        frameList_.resize(out);
        frameListDirty_ = false;
    }
}

void Scene::Clear() {
    // Destroy only marks and queues, so roots_ does not change during this loop.
    for (auto& r : roots_) Destroy(*r);
    RunDestruction();
    roots_.clear();
    firstFrameQueue_.clear();
    batchQueue_.clear();
}

}  // namespace engine
