#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/type_registry.h"

namespace engine {

namespace {

std::unordered_map<const Scene*, PhysicsWorld*>& Worlds() {
    static std::unordered_map<const Scene*, PhysicsWorld*> worlds;
    return worlds;
}

// Bumped whenever a rigid body comes or goes, so colliders can cache theirs.
std::uint64_t g_bodyEpoch = 1;

void CheckLayer(int layer) {
    if (layer < 0 || layer > 31) throw ArgumentError("Layer must be between 0 and 31");
}

// Interval overlap on one axis: touching ends do not overlap, unless one side is flat.
bool AxisOverlap(float aMin, float aMax, float bMin, float bMax) {
    const float lo = std::max(aMin, bMin);
    const float hi = std::min(aMax, bMax);
    return hi > lo || (hi == lo && (aMin == aMax || bMin == bMax));
}

struct Box {
    glm::vec3 center;
    glm::mat3 axes;
    glm::vec3 half;
    glm::vec3 min, max;
    bool rotated;
};

Box MakeBox(const glm::mat4& m, const glm::vec3& localCenter, const glm::vec3& localSize) {
    Box box;
    box.center = glm::vec3(m * glm::vec4(localCenter, 1.0f));
    const glm::vec3 half = glm::abs(localSize) * 0.5f;
    glm::vec3 extent(0.0f);
    box.rotated = false;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        if (length > 1e-12f) {
            box.axes[i] = column / length;
        } else {
            box.axes[i] = glm::vec3(0.0f);
            box.axes[i][i] = 1.0f;
        }
        box.half[i] = half[i] * length;
        extent += glm::abs(column) * half[i];
        for (int j = 0; j < 3; ++j) {
            if (j != i && std::abs(column[j]) > 1e-6f * length) box.rotated = true;
        }
    }
    box.min = box.center - extent;
    box.max = box.center + extent;
    return box;
}

// Separating-axis test for two oriented boxes. Touching counts as apart, except for flat
// boxes lying in each other's plane.
bool OrientedOverlap(const glm::vec3& ca, const glm::mat3& aAxes, const glm::vec3& a,
                     const glm::vec3& cb, const glm::mat3& bAxes, const glm::vec3& b) {
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(aAxes[i], bAxes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const glm::vec3 d = cb - ca;
    const float t[3] = {glm::dot(d, aAxes[0]), glm::dot(d, aAxes[1]), glm::dot(d, aAxes[2])};
    auto apart = [](float dist, float ra, float rb) {
        return dist > (ra + rb) * (1.0f - kEpsilon);
    };
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (apart(std::abs(t[i]), a[i], rb)) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (apart(dist, ra, b[j])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (apart(dist, ra, rb)) return false;
        }
    }
    return true;
}

}  // namespace

// ---- Collider ----

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::OnCreate() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::For(GetScene())) w->Add(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    if (bodyEpoch_ != g_bodyEpoch) {
        body_ = Object().GetComponent<RigidBody>();
        bodyEpoch_ = g_bodyEpoch;
    }
    return body_ && body_->IsLive() ? body_ : nullptr;
}

Bounds Collider::WorldBounds() const {
    const glm::mat4 m = world_ ? world_->SpaceOf(Object()) : Object().WorldMatrix();
    const Box box = MakeBox(m, LocalCenter(), LocalSize());
    return {box.min, box.max};
}

bool Collider::Contains(const glm::vec3& worldPoint) const {
    const glm::mat4 m = world_ ? world_->SpaceOf(Object()) : Object().WorldMatrix();
    const Box box = MakeBox(m, LocalCenter(), LocalSize());
    const glm::vec3 d = worldPoint - box.center;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(d, box.axes[i])) > box.half[i] * (1.0f + 1e-6f) + 1e-6f) {
            return false;
        }
    }
    return true;
}

void BoxCollider::FitRect(const glm::vec2& min, const glm::vec2& max) {
    center.x = (min.x + max.x) * 0.5f;
    center.y = (min.y + max.y) * 0.5f;
    size.x = std::abs(max.x - min.x);
    size.y = std::abs(max.y - min.y);
}

// ---- RigidBody ----

RigidBody::RigidBody() {
    ++g_bodyEpoch;
}

RigidBody::~RigidBody() {
    ++g_bodyEpoch;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    auto& worlds = Worlds();
    if (worlds.count(&scene)) throw ArgumentError("The scene already has a physics world");
    worlds[&scene] = this;
    ResetLayerCollisions();
    for (Collider* c : scene.FindAll<Collider>(true)) Add(*c);
}

PhysicsWorld::~PhysicsWorld() {
    auto& worlds = Worlds();
    if (auto it = worlds.find(scene_); it != worlds.end() && it->second == this) worlds.erase(it);
    for (Collider* c : colliders_) c->world_ = nullptr;
    colliders_.clear();
    // Pairs may hold the last reference to a collider; it no longer points here.
    pairs_.clear();
}

PhysicsWorld* PhysicsWorld::For(const Scene& scene) {
    auto& worlds = Worlds();
    auto it = worlds.find(&scene);
    return it == worlds.end() ? nullptr : it->second;
}

void PhysicsWorld::Add(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    c.slot_ = colliders_.size();
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_ != this) return;
    const std::size_t slot = c.slot_;
    if (slot < colliders_.size() && colliders_[slot] == &c) {
        colliders_[slot] = colliders_.back();
        colliders_[slot]->slot_ = slot;
        colliders_.pop_back();
    }
    c.world_ = nullptr;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    const auto a = static_cast<unsigned>(layerA), b = static_cast<unsigned>(layerB);
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return (matrix_[static_cast<unsigned>(layerA)] >> static_cast<unsigned>(layerB)) & 1u;
}

void PhysicsWorld::ResetLayerCollisions() {
    matrix_.fill(0xFFFFFFFFu);
}

void PhysicsWorld::SetSpace(SpaceFunction space) {
    space_ = std::move(space);
}

glm::mat4 PhysicsWorld::SpaceOf(const SceneObject& object) const {
    return space_ ? space_(object) : object.WorldMatrix();
}

std::uint64_t PhysicsWorld::Key(const Collider& a, const Collider& b) {
    const std::uint64_t lo = std::min(a.serial_, b.serial_);
    const std::uint64_t hi = std::max(a.serial_, b.serial_);
    return (lo << 32) | hi;
}

bool PhysicsWorld::AreOverlapping(const Collider& a, const Collider& b) const {
    if (a.world_ != this || b.world_ != this) return false;
    return pairs_.count(Key(a, b)) > 0;
}

std::vector<Collider*> PhysicsWorld::OverlapPoint(const glm::vec3& point,
                                                  std::uint32_t layerMask) const {
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!((layerMask >> static_cast<unsigned>(c->Object().Layer())) & 1u)) continue;
        if (c->Contains(point)) out.push_back(c);
    }
    return out;
}

bool PhysicsWorld::MakeProxy(Collider& c, Proxy& out) const {
    if (!c.IsActiveAndEnabled()) return false;
    const SceneObject& o = c.Object();
    const Box box = MakeBox(SpaceOf(o), c.LocalCenter(), c.LocalSize());
    out.collider = &c;
    out.min = box.min;
    out.max = box.max;
    out.center = box.center;
    out.axes = box.axes;
    out.half = box.half;
    out.objectId = o.Id();
    out.layer = o.Layer();
    out.body = c.AttachedRigidBody() != nullptr;
    out.rotated = box.rotated;
    return true;
}

void PhysicsWorld::Step() {
    if (stepping_) return;  // a hook stepping by hand must not re-enter
    stepping_ = true;
    ++stamp_;

    proxies_.clear();
    for (std::size_t i = 0; i < colliders_.size();) {
        Collider* c = colliders_[i];
        if (!c->IsAlive()) {
            Remove(*c);  // the last one moves into slot i
            continue;
        }
        ++i;
        Proxy p;
        if (MakeProxy(*c, p)) proxies_.push_back(p);
    }

    // Sweep along the axis where the boxes spread most, so a column of interface
    // elements does not pile every box into one interval.
    int axis = 0;
    if (proxies_.size() > 1) {
        glm::vec3 sum(0.0f), sumSq(0.0f);
        for (const Proxy& p : proxies_) {
            sum += p.center;
            sumSq += p.center * p.center;
        }
        const float n = static_cast<float>(proxies_.size());
        const glm::vec3 variance = sumSq / n - (sum / n) * (sum / n);
        if (variance.y > variance[axis]) axis = 1;
        if (variance.z > variance[axis]) axis = 2;
    }
    std::sort(proxies_.begin(), proxies_.end(),
              [axis](const Proxy& a, const Proxy& b) { return a.min[axis] < b.min[axis]; });

    std::vector<Event> ends, begins;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& a = proxies_[i];
        for (std::size_t j = i + 1; j < proxies_.size(); ++j) {
            const Proxy& b = proxies_[j];
            if (b.min[axis] > a.max[axis]) break;
            if (!a.body && !b.body) continue;
            if (a.objectId == b.objectId) continue;
            if (!((matrix_[static_cast<unsigned>(a.layer)] >> static_cast<unsigned>(b.layer)) &
                  1u)) {
                continue;
            }
            if (!AxisOverlap(a.min.x, a.max.x, b.min.x, b.max.x) ||
                !AxisOverlap(a.min.y, a.max.y, b.min.y, b.max.y) ||
                !AxisOverlap(a.min.z, a.max.z, b.min.z, b.max.z)) {
                continue;
            }
            if ((a.rotated || b.rotated) &&
                !OrientedOverlap(a.center, a.axes, a.half, b.center, b.axes, b.half)) {
                continue;
            }
            const bool trigger = a.collider->isTrigger || b.collider->isTrigger;
            const std::uint64_t key = Key(*a.collider, *b.collider);
            auto it = pairs_.find(key);
            if (it != pairs_.end() && it->second.trigger == trigger) {
                it->second.stamp = stamp_;
                continue;
            }
            if (it != pairs_.end()) {
                // Switched between trigger and solid while overlapping.
                if (!it->second.trigger) {
                    ends.push_back({it->second.a, it->second.b, Event::CollisionEnd});
                }
                pairs_.erase(it);
            }
            auto sa = std::static_pointer_cast<Collider>(a.collider->shared_from_this());
            auto sb = std::static_pointer_cast<Collider>(b.collider->shared_from_this());
            begins.push_back({sa, sb, trigger ? Event::TriggerEnter : Event::CollisionBegin});
            pairs_.emplace(key, Pair{std::move(sa), std::move(sb), trigger, stamp_});
        }
    }

    std::vector<std::pair<std::uint64_t, Event>> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp != stamp_) {
            if (!it->second.trigger) {
                gone.push_back({it->first, {it->second.a, it->second.b, Event::CollisionEnd}});
            }
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(gone.begin(), gone.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& g : gone) ends.push_back(std::move(g.second));

    // Hooks run guarded, so nothing escapes here.
    for (const Event& e : ends) Deliver(e);
    for (const Event& e : begins) Deliver(e);
    stepping_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
    auto notify = [&e](Collider& self, Collider& other) {
        SceneObject& o = self.Object();
        if (!o.IsLive()) return;
        // Hooks may add or remove components: walk a copy.
        const auto components = o.Components();
        for (const auto& c : components) {
            if (!c->IsLive()) continue;
            switch (e.kind) {
                case Event::CollisionBegin:
                    Scene::Guard("OnCollisionBegin", [&] { c->OnCollisionBegin(other); });
                    break;
                case Event::CollisionEnd:
                    Scene::Guard("OnCollisionEnd", [&] { c->OnCollisionEnd(other); });
                    break;
                case Event::TriggerEnter:
                    Scene::Guard("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                    break;
            }
        }
    };
    notify(*e.a, *e.b);
    notify(*e.b, *e.a);
}

PhysicsWorld& InstallPhysics(Engine& engine) {
    auto world = std::make_shared<PhysicsWorld>(engine.GetScene());
    PhysicsWorld& ref = *world;
    engine.AddSystem(Phase::Physics, [world] { world->Step(); });
    return ref;
}

}  // namespace engine
