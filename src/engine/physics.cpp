/*
 * Finds which box colliders of a scene overlap and tells the components on both objects when that
 * begins or ends; a step reports overlaps and does not push bodies apart. Colliders enroll in the
 * PhysicsWorld of their scene, found through a global map. Each Step snapshots the active
 * colliders as proxies, narrows them with a grid, confirms pairs by layer and oriented box, and
 * compares the result with the pairs remembered from earlier steps. Events are gathered first and
 * delivered last, because hooks may change the scene.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/type_registry.h"

namespace engine {

namespace {

// One world per scene: the PhysicsWorld constructor adds the entry and the destructor erases it,
// so the raw pointers stay valid.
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
    // [0,1] and [1,2] give lo = hi = 1 and neither is flat, so they are apart; [0,0] and [0,1]
    // give lo = hi = 0 and the first is flat, so they overlap.
    const float lo = std::max(aMin, bMin);
    const float hi = std::min(aMax, bMax);
    return hi > lo || (hi == lo && (aMin == aMax || bMin == bMax));
}

// An oriented box in world space: `axes` holds unit directions, `half` the half lengths along
// them, and `min`/`max` the axis-aligned bounds around it.
struct Box {
    glm::vec3 center;
    glm::mat3 axes;
    glm::vec3 half;
    glm::vec3 min, max;
    bool rotated;
};

using Affine = physics_detail::Affine;

Affine AffineOf(const glm::mat4& m) {
    return {glm::mat3(m), glm::vec3(m[3])};
}

// Same as SceneObject::LocalMatrix: translate, rotate, scale.
Affine LocalAffine(const SceneObject& o) {
    Affine a;
    a.linear = glm::mat3_cast(o.LocalRotation());
    const glm::vec3& s = o.LocalScale();
    // Scaling the columns equals multiplying by a diagonal matrix on the right, so scale acts
    // before rotation.
    a.linear[0] *= s.x;
    a.linear[1] *= s.y;
    a.linear[2] *= s.z;
    a.translation = o.LocalPosition();
    return a;
}

// Applying local and then parent gives P(Lx + l) + p, which is (PL)x + (Pl + p).
Affine Compose(const Affine& parent, const Affine& local) {
    return {parent.linear * local.linear, parent.linear * local.translation + parent.translation};
}

Box MakeBox(const Affine& m, const glm::vec3& localCenter, const glm::vec3& localSize) {
    Box box;
    box.center = m.linear * localCenter + m.translation;
    // A negative size counts as its absolute value, so min never ends up above max.
    const glm::vec3 half = glm::abs(localSize) * 0.5f;
    glm::vec3 extent(0.0f);
    box.rotated = false;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m.linear[i]);
        // Summing the absolute columns weighted by the half sizes gives the tightest axis-aligned
        // half extent, whatever the signs of the matrix; a mirrored object needs no special case.
        extent += glm::abs(column) * half[i];
        const float lengthSq = glm::dot(column, column);
        for (int j = 0; j < 3; ++j) {
            // A column counts as turned when a component off its own axis exceeds a millionth of
            // its length. A quarter turn is therefore "rotated" too, though its box is parallel to
            // the world axes. A zero column never is.
            if (j != i && column[j] * column[j] > 1e-12f * lengthSq) box.rotated = true;
        }
    }
    box.min = box.center - extent;
    box.max = box.center + extent;
    if (!box.rotated) {
        // Unturned: the bounds are the box, and the axes are the world's.
        box.axes = glm::mat3(1.0f);
        box.half = extent;
        return box;
    }
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m.linear[i]);
        const float length = glm::length(column);
        if (length > 1e-12f) {
            box.axes[i] = column / length;
        } else {
            // Scaled to nothing along this axis, so there is no direction to normalize: the world
            // axis stands in, and the half length comes out as about zero.
            box.axes[i] = glm::vec3(0.0f);
            box.axes[i][i] = 1.0f;
        }
        box.half[i] = half[i] * length;
    }
    return box;
}

// Separating-axis test for two oriented boxes. Touching counts as apart, except for flat
// boxes lying in each other's plane.
bool OrientedOverlap(const glm::vec3& ca, const glm::mat3& aAxes, const glm::vec3& a,
                     const glm::vec3& cb, const glm::mat3& bAxes, const glm::vec3& b) {
    // Near-parallel edges give cross products close to zero, where rounding noise could pass for a
    // gap; the epsilon added to each absolute value keeps the radii above that noise.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Dot products of unit axes: r[i][j] expresses axis j of the second box in the frame
            // of the first.
            r[i][j] = glm::dot(aAxes[i], bAxes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const glm::vec3 d = cb - ca;
    const float t[3] = {glm::dot(d, aAxes[0]), glm::dot(d, aAxes[1]), glm::dot(d, aAxes[2])};
    auto apart = [](float dist, float ra, float rb) {
        return dist > (ra + rb) * (1.0f - kEpsilon);
    };
    // Face directions of the first box. Along each, the boxes are apart when the center distance
    // exceeds the sum of both projected radii; one such direction settles the test.
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (apart(std::abs(t[i]), a[i], rb)) return false;
    }
    // Face directions of the second box; the center offset is projected from the first box's frame
    // by column j of r.
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (apart(dist, ra, b[j])) return false;
    }
    // The nine cross products of one edge from each box catch boxes that pass edge to edge, which
    // no face direction separates. The axis i of the first box and j of the second are
    // perpendicular to their product, so only the other two half lengths of each box count.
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
    // The world keeps raw pointers, so a collider must leave the list before its memory goes.
    if (world_) world_->Remove(*this);
}

void Collider::OnCreate() {
    // The world's constructor may have enrolled this collider already. One created before its
    // scene has a world stays out until that constructor collects it.
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::For(GetScene())) w->Add(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    // Looked up again only after some rigid body was built or destroyed anywhere; a missing body
    // is cached as null in the same way.
    if (bodyEpoch_ != g_bodyEpoch) {
        body_ = Object().GetComponent<RigidBody>();
        bodyEpoch_ = g_bodyEpoch;
    }
    // A body can stop being live before its destructor moves the epoch on, so this is asked on
    // every call.
    return body_ && body_->IsLive() ? body_ : nullptr;
}

Bounds Collider::WorldBounds() const {
    // Goes through SpaceOf so that the bounds agree with what Step compares when a space function
    // is set.
    const glm::mat4 m = world_ ? world_->SpaceOf(Object()) : Object().WorldMatrix();
    const Box box = MakeBox(AffineOf(m), LocalCenter(), LocalSize());
    return {box.min, box.max};
}

bool Collider::Contains(const glm::vec3& worldPoint) const {
    const glm::mat4 m = world_ ? world_->SpaceOf(Object()) : Object().WorldMatrix();
    const Box box = MakeBox(AffineOf(m), LocalCenter(), LocalSize());
    const glm::vec3 d = worldPoint - box.center;
    for (int i = 0; i < 3; ++i) {
        // The offset is measured along the box's own axes. The slack is relative plus absolute: a
        // half length of 0.5 admits 0.5000015, and a flat box with half 0 still admits points
        // within 0.000001 of its plane.
        if (std::abs(glm::dot(d, box.axes[i])) > box.half[i] * (1.0f + 1e-6f) + 1e-6f) {
            return false;
        }
    }
    return true;
}

// The corners may come in either order, and z is left as it was: (0,2) and (4,0) give center (2,1)
// and size (4,2).
void BoxCollider::FitRect(const glm::vec2& min, const glm::vec2& max) {
    center.x = (min.x + max.x) * 0.5f;
    center.y = (min.y + max.y) * 0.5f;
    size.x = std::abs(max.x - min.x);
    size.y = std::abs(max.y - min.y);
}

void BoxCollider::Describe(TypeDescription<BoxCollider>& d) {
    d.Field("size", &BoxCollider::size)
        .Field("center", &BoxCollider::center)
        .Field("isTrigger", &Collider::isTrigger);
}

// ---- RigidBody ----

RigidBody::RigidBody() {
    ++g_bodyEpoch;
}

RigidBody::~RigidBody() {
    ++g_bodyEpoch;
}

void RigidBody::SetConstraints(std::vector<RigidBodyConstraint> list) {
    // The list replaces the earlier constraints, so an empty one clears them.
    constraints = FreezeNone;
    for (RigidBodyConstraint c : list) constraints |= c;
}

void RigidBody::Describe(TypeDescription<RigidBody>& d) {
    d.Field("useGravity", &RigidBody::useGravity)
        .Property("constraints", &RigidBody::SetConstraints);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.RegisterEnum<RigidBodyConstraint>({{"FreezeNone", FreezeNone},
                                                {"FreezePositionX", FreezePositionX},
                                                {"FreezePositionY", FreezePositionY},
                                                {"FreezePositionZ", FreezePositionZ},
                                                {"FreezeRotationX", FreezeRotationX},
                                                {"FreezeRotationY", FreezeRotationY},
                                                {"FreezeRotationZ", FreezeRotationZ},
                                                {"FreezePosition", FreezePosition},
                                                {"FreezeRotation", FreezeRotation},
                                                {"FreezeAll", FreezeAll}});
    registry.RegisterComponent<BoxCollider>("BoxCollider");
    registry.RegisterComponent<RigidBody>("RigidBody");
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    auto& worlds = Worlds();
    if (worlds.count(&scene)) throw ArgumentError("The scene already has a physics world");
    worlds[&scene] = this;
    ResetLayerCollisions();
    // Colliders that already existed had no world to join in OnCreate; Add skips any that are
    // enrolled.
    for (Collider* c : scene.FindAll<Collider>(true)) Add(*c);
}

PhysicsWorld::~PhysicsWorld() {
    auto& worlds = Worlds();
    if (auto it = worlds.find(scene_); it != worlds.end() && it->second == this) worlds.erase(it);
    // Cut the back pointers so that colliders outliving this world do not call Remove on it.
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
    // Slots move when others leave, but a serial stays with the collider for this enrollment. It
    // identifies pairs and fixes the order of events.
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_ != this) return;
    const std::size_t slot = c.slot_;
    if (slot < colliders_.size() && colliders_[slot] == &c) {
        // The last collider fills the gap, so removal takes constant time but breaks registration
        // order: removing A from [A,B,C] leaves [C,B] with C at slot 0. Entries in pairs_ stay
        // until the next Step ends them.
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
        // Both rows are written to keep the matrix symmetric, since Found reads only one: turning
        // off 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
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

// The function replaces WorldMatrix for every collider of this world; an empty one restores it.
void PhysicsWorld::SetSpace(SpaceFunction space) {
    space_ = std::move(space);
}

glm::mat4 PhysicsWorld::SpaceOf(const SceneObject& object) const {
    return space_ ? space_(object) : object.WorldMatrix();
}

// The smaller serial goes in the high half, so both argument orders give one key: 7 and 3 make (3
// << 32) | 7. Sorting by key then follows registration order.
std::uint64_t PhysicsWorld::Key(const Collider& a, const Collider& b) {
    const std::uint64_t lo = std::min(a.serial_, b.serial_);
    const std::uint64_t hi = std::max(a.serial_, b.serial_);
    return (lo << 32) | hi;
}

// Answers from the pairs of the latest Step, not from current positions, and so covers only pairs
// in which at least one side had a rigid body.
bool PhysicsWorld::AreOverlapping(const Collider& a, const Collider& b) const {
    if (a.world_ != this || b.world_ != this) return false;
    return pairs_.count(Key(a, b)) > 0;
}

std::vector<Collider*> PhysicsWorld::OverlapPoint(const glm::vec3& point,
                                                  std::uint32_t layerMask) const {
    std::vector<Collider*> out;
    // Tests each collider where it stands now, without the grid; the result follows slot order,
    // which Remove can shuffle.
    for (Collider* c : colliders_) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!((layerMask >> static_cast<unsigned>(c->Object().Layer())) & 1u)) continue;
        if (c->Contains(point)) out.push_back(c);
    }
    return out;
}

// World placement of `o` by the scene's rules (parent * local), reusing the ancestors of
// the previous collider: colliders registered in tree order share most of their chain.
Affine PhysicsWorld::WorldAffine(const SceneObject& o) {
    // chain_ holds the last collider's ancestors from the root down. With [Root, A, B] and a
    // collider under Root/A/C, C goes to pending_ and A is found at index 1, so keep is 2 and C is
    // then pushed after A. With no common ancestor, keep stays 0 and the chain is rebuilt.
    std::size_t keep = 0;
    pending_.clear();
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        bool found = false;
        for (std::size_t k = chain_.size(); k-- > 0;) {
            if (chain_[k].object == p) {
                keep = k + 1;
                found = true;
                break;
            }
        }
        if (found) break;
        pending_.push_back(p);
    }
    chain_.resize(keep);
    // pending_ was filled from the child upward, so it is read backward: a parent's world
    // placement must exist before its child's.
    for (std::size_t k = pending_.size(); k-- > 0;) {
        const Affine local = LocalAffine(*pending_[k]);
        chain_.push_back(
            {pending_[k], chain_.empty() ? local : Compose(chain_.back().world, local)});
    }
    const Affine local = LocalAffine(o);
    return chain_.empty() ? local : Compose(chain_.back().world, local);
}

bool PhysicsWorld::MakeProxy(Collider& c, Proxy& out) {
    // A disabled collider gets no proxy, so its pairs go unconfirmed and end in this step.
    if (!c.IsActiveAndEnabled()) return false;
    const SceneObject& o = c.Object();
    // A space function gives the whole placement by itself, so the ancestor chain is bypassed.
    const Affine m = space_ ? AffineOf(space_(o)) : WorldAffine(o);
    const Box box = MakeBox(m, c.LocalCenter(), c.LocalSize());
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
    // Found writes this number into the pairs it confirms; any pair left with an older one no
    // longer overlaps.
    ++stamp_;

    proxies_.clear();
    chain_.clear();  // pointers from the last step may have been reused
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

    // Events wait here until the pairs are settled, since a hook may add or destroy colliders
    // while the proxies still hold raw pointers.
    std::vector<Event> ends, begins;
    BroadPhase(ends, begins);

    std::vector<std::pair<std::uint64_t, Event>> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp != stamp_) {
            // A trigger pair ends silently: there is an enter event but no exit event.
            if (!it->second.trigger) {
                gone.push_back({it->first, {it->second.a, it->second.b, Event::CollisionEnd}});
            }
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // Makes the order of end events depend on the serials rather than on how the map happens to be
    // walked.
    std::sort(gone.begin(), gone.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& g : gone) ends.push_back(std::move(g.second));

    // Hooks run guarded, so nothing escapes here.
    for (const Event& e : ends) Deliver(e);
    // Begins follow all ends, so a pair that turns from solid to trigger hears CollisionEnd before
    // TriggerEnter.
    for (const Event& e : begins) Deliver(e);
    stepping_ = false;
}

// Uniform grid: each box goes into the cells it covers, boxes sharing a cell are compared,
// and a pair is taken only in the one cell holding the larger of their minimum corners, so
// it is found once. Cells are about twice the mean box size on each axis; an axis on which
// the boxes are flat (interface canvases) gets one cell. Boxes that would cover too many
// cells are compared with every box instead.
void PhysicsWorld::BroadPhase(std::vector<Event>& ends, std::vector<Event>& begins) {
    const std::size_t n = proxies_.size();
    // No pair is possible, but Step still goes on to end the ones remembered.
    if (n < 2) return;
    // 21 bits per axis let three coordinates fit in one 64-bit key.
    constexpr std::uint32_t kMaxCoord = (1u << 21) - 1;
    constexpr std::uint64_t kMaxCellsPerBox = 64;

    glm::vec3 lo = proxies_[0].min, hi = proxies_[0].max, extent(0.0f);
    for (const Proxy& p : proxies_) {
        lo = glm::min(lo, p.min);
        hi = glm::max(hi, p.max);
        extent += p.max - p.min;
    }
    extent /= static_cast<float>(n);
    glm::vec3 inverse(0.0f);
    for (int a = 0; a < 3; ++a) {
        const float span = hi[a] - lo[a];
        // With a mean extent of 1.5 a cell is 3 wide, so a point 7 above lo falls in cell 2. Where
        // the inverse stays 0, every coordinate becomes 0 and the axis has a single cell.
        if (extent[a] > 1e-6f * std::max(1.0f, span)) inverse[a] = 1.0f / (2.0f * extent[a]);
    }
    auto coord = [&](float v, int a) -> std::uint32_t {
        const float c = (v - lo[a]) * inverse[a];
        if (!(c > 0.0f)) return 0;  // also NaN
        // Clamping before the cast keeps the value within 21 bits; far boxes then share the last
        // cell, which costs extra comparisons but loses no pair.
        return c >= static_cast<float>(kMaxCoord) ? kMaxCoord : static_cast<std::uint32_t>(c);
    };
    auto pack = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return std::uint64_t(x) | (std::uint64_t(y) << 21) | (std::uint64_t(z) << 42);
    };

    slim_.resize(n);
    oversized_.clear();
    cellEntries_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        Slim& sl = slim_[i];
        sl.min = p.min;
        sl.max = p.max;
        sl.flags = p.body ? kBody : 0u;
        std::uint32_t c0[3], c1[3];
        // Each axis covers at most 2^21 cells, so the product is at most 2^63 and cannot overflow.
        std::uint64_t cells = 1;
        for (int a = 0; a < 3; ++a) {
            c0[a] = coord(p.min[a], a);
            c1[a] = coord(p.max[a], a);
            cells *= c1[a] - c0[a] + 1;
        }
        // 4 x 4 x 4 = 64 cells still enter the grid, 5 x 4 x 4 = 80 do not. Oversized boxes stay
        // out of it entirely, so the two passes below cannot report the same pair.
        if (cells > kMaxCellsPerBox) {
            sl.flags |= kOversized;
            oversized_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (std::uint32_t z = c0[2]; z <= c1[2]; ++z) {
            for (std::uint32_t y = c0[1]; y <= c1[1]; ++y) {
                for (std::uint32_t x = c0[0]; x <= c1[0]; ++x) {
                    cellEntries_.push_back({pack(x, y, z), static_cast<std::uint32_t>(i)});
                }
            }
        }
    }

    // Group the entries by cell in an open-addressing table rebuilt every step.
    // It grows at once and shrinks only when far too big, so a count hovering at a power
    // of two does not reallocate every step.
    std::size_t capacity = 16;
    // Always the base-2 logarithm of capacity, as the hash shift takes exactly that many top bits.
    int bits = 4;
    // At most half the slots fill, so probing always meets an empty one. 100 entries need 256
    // slots; a later 60 would fit in 128 but keep 256, while 15 drop to 32, since 256 is more than
    // 15 * 16.
    while (capacity < cellEntries_.size() * 2 ||
           (capacity < cellTable_.size() && cellTable_.size() <= cellEntries_.size() * 16)) {
        capacity *= 2;
        ++bits;
    }
    if (cellTable_.size() != capacity) {
        cellTable_.assign(capacity, CellSlot{});
    } else {
        // Only the slots the last step filled need clearing.
        for (std::uint32_t h : usedCells_) cellTable_[h].head = -1;
    }
    cellNext_.resize(cellEntries_.size());
    // Emptied only now, because the clearing above needs the slots of the previous fill.
    usedCells_.clear();
    const std::size_t mask = capacity - 1;
    for (std::size_t e = 0; e < cellEntries_.size(); ++e) {
        const std::uint64_t key = cellEntries_[e].cell;
        // Fibonacci hashing: the top bits of the product mix every coordinate.
        std::size_t h = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (cellTable_[h].head >= 0 && cellTable_[h].key != key) h = (h + 1) & mask;
        // Probing stopped at this cell's slot or at the first free one, which the cell then takes.
        CellSlot& slot = cellTable_[h];
        if (slot.head < 0) {
            slot.key = key;
            usedCells_.push_back(static_cast<std::uint32_t>(h));
        }
        // Each cell is a linked list of entry indexes, pushed at the front: entries 4 and 9 in one
        // cell leave head 9, then 4, then -1.
        cellNext_[e] = slot.head;
        slot.head = static_cast<std::int32_t>(e);
    }

    auto boundsMeet = [](const Slim& a, const Slim& b) {
        return AxisOverlap(a.min.x, a.max.x, b.min.x, b.max.x) &&
               AxisOverlap(a.min.y, a.max.y, b.min.y, b.max.y) &&
               AxisOverlap(a.min.z, a.max.z, b.min.z, b.max.z);
    };
    for (std::uint32_t h : usedCells_) {
        const CellSlot& slot = cellTable_[h];
        for (std::int32_t e = slot.head; e >= 0; e = cellNext_[static_cast<std::size_t>(e)]) {
            const std::uint32_t i = cellEntries_[static_cast<std::size_t>(e)].proxy;
            const Slim& a = slim_[i];
            // Starting after e visits each two entries of a cell once.
            for (std::int32_t f = cellNext_[static_cast<std::size_t>(e)]; f >= 0;
                 f = cellNext_[static_cast<std::size_t>(f)]) {
                const std::uint32_t j = cellEntries_[static_cast<std::size_t>(f)].proxy;
                const Slim& b = slim_[j];
                // Two colliders without a rigid body never form a pair, and this cheap flag test
                // comes before the bounds.
                if (!((a.flags | b.flags) & kBody) || !boundsMeet(a, b)) continue;
                // Boxes spanning cells 2 to 4 and 3 to 5 on an axis share 3 and 4, but the larger
                // minimum lies in 3, so only that cell reports them. It must go through the same
                // coord as the filling above, or a pair could be missed.
                const glm::vec3 corner = glm::max(a.min, b.min);
                if (pack(coord(corner.x, 0), coord(corner.y, 1), coord(corner.z, 2)) != slot.key) {
                    continue;  // found in another cell they share
                }
                Found(proxies_[i], proxies_[j], ends, begins);
            }
        }
    }
    for (std::size_t k = 0; k < oversized_.size(); ++k) {
        const std::uint32_t i = oversized_[k];
        const Slim& a = slim_[i];
        for (std::uint32_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const Slim& b = slim_[j];
            // Two oversized boxes meet once, from the first of them.
            if ((b.flags & kOversized) && j < i) continue;
            if (!((a.flags | b.flags) & kBody) || !boundsMeet(a, b)) continue;
            Found(proxies_[i], proxies_[j], ends, begins);
        }
    }
}

void PhysicsWorld::Found(const Proxy& first, const Proxy& second, std::vector<Event>& ends,
                         std::vector<Event>& begins) {
    // The earlier registered collider hears first, whatever order the grid found them in.
    const bool swap = first.collider->serial_ > second.collider->serial_;
    const Proxy& a = swap ? second : first;
    const Proxy& b = swap ? first : second;
    // Colliders on one object do not pair with each other.
    if (a.objectId == b.objectId) return;
    if (!((matrix_[static_cast<unsigned>(a.layer)] >> static_cast<unsigned>(b.layer)) & 1u)) {
        return;
    }
    // For two unturned boxes the bounds are the boxes, so the broad phase has already decided.
    if ((a.rotated || b.rotated) &&
        !OrientedOverlap(a.center, a.axes, a.half, b.center, b.axes, b.half)) {
        return;
    }
    const bool trigger = a.collider->isTrigger || b.collider->isTrigger;
    const std::uint64_t key = Key(*a.collider, *b.collider);
    auto it = pairs_.find(key);
    // Still overlapping in the same mode: only the stamp is renewed, with no event.
    if (it != pairs_.end() && it->second.trigger == trigger) {
        it->second.stamp = stamp_;
        return;
    }
    if (it != pairs_.end()) {
        // Switched between trigger and solid while overlapping.
        if (!it->second.trigger) ends.push_back({it->second.a, it->second.b, Event::CollisionEnd});
        // The old entry must go, since emplace below would not overwrite it.
        pairs_.erase(it);
    }
    // Shared ownership keeps both colliders valid until their events are delivered, even if a hook
    // destroys one. It requires that colliders are owned by a shared_ptr.
    auto sa = std::static_pointer_cast<Collider>(a.collider->shared_from_this());
    auto sb = std::static_pointer_cast<Collider>(b.collider->shared_from_this());
    // The event copies the pointers before the next line moves them away.
    begins.push_back({sa, sb, trigger ? Event::TriggerEnter : Event::CollisionBegin});
    pairs_.emplace(key, Pair{std::move(sa), std::move(sb), trigger, stamp_});
}

void PhysicsWorld::Deliver(const Event& e) {
    auto notify = [&e](Collider& self, Collider& other) {
        SceneObject& o = self.Object();
        // An earlier hook may have destroyed the object; the same check is made per component
        // below, as the copied list can hold ones removed meanwhile.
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
    // Throws ArgumentError if the scene already has a world, before any system is added.
    auto world = std::make_shared<PhysicsWorld>(engine.GetScene());
    PhysicsWorld& ref = *world;
    // The closure shares ownership of the world, so the returned reference stays valid as long as
    // the engine keeps this system.
    engine.AddSystem(Phase::Physics, [world] { world->Step(); });
    return ref;
}

}  // namespace engine
