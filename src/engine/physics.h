#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene.h"

namespace engine {

class Engine;
class PhysicsWorld;
class RigidBody;
class TypeRegistry;
template <class T>
class TypeDescription;

namespace physics_detail {
struct Affine {
    glm::mat3 linear{1.0f};
    glm::vec3 translation{0.0f};
};
}  // namespace physics_detail

// A world-axis-aligned box.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// The base of every collider: a volume on its object that takes part in overlap reports.
// Switch it off with SetEnabled(false); an inactive or destroyed object switches it off too.
class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Overlaps with a trigger report OnTriggerEnter instead of collision begin/end.
    bool isTrigger = false;

    // Joins the physics world of its scene. Subclasses that override it must call it.
    void OnCreate() override;

    // The box in the object's own space.
    virtual glm::vec3 LocalCenter() const = 0;
    virtual glm::vec3 LocalSize() const = 0;

    // The rigid body on the same object, if any.
    RigidBody* AttachedRigidBody() const;
    // World-axis-aligned bounds of the (possibly rotated) box.
    Bounds WorldBounds() const;
    // Whether a world-space point lies inside the box (edges included).
    bool Contains(const glm::vec3& worldPoint) const;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
    std::uint32_t serial_ = 0;
    mutable std::uint64_t bodyEpoch_ = 0;
    mutable RigidBody* body_ = nullptr;
};

// A box given by size and centre in the object's own space (scaled and rotated with it).
class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    glm::vec3 center{0.0f, 0.0f, 0.0f};

    glm::vec3 LocalCenter() const override { return center; }
    glm::vec3 LocalSize() const override { return size; }

    void SetSize(const glm::vec3& s) { size = s; }
    // Width and height, keeping the depth (interface elements fit their rectangle this way).
    void SetSize(float width, float height) {
        size.x = width;
        size.y = height;
    }
    void SetCenter(const glm::vec3& c) { center = c; }
    // Covers the local rectangle [min, max] in x and y, keeping centre z and depth.
    void FitRect(const glm::vec2& min, const glm::vec2& max);

    // Authored as "size", "center", "isTrigger" ("enabled" is every component's).
    static void Describe(TypeDescription<BoxCollider>& d);
};

// Bits of RigidBody::constraints.
enum RigidBodyConstraint : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// Marks its object as a body: overlaps are reported for every collider pair in which at
// least one side's object carries a rigid body. There is no simulation: a body holds its
// place and gameplay moves transforms, so gravity and the frozen axes are settings only.
class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    bool useGravity = false;
    std::uint32_t constraints = FreezeNone;

    bool IsFrozen(RigidBodyConstraint c) const { return (constraints & c) == c; }
    // Replaces the constraints with the union of `list`.
    void SetConstraints(std::vector<RigidBodyConstraint> list);

    // Authored as "useGravity" and "constraints" (a list of names, e.g. ["FreezeAll"]).
    static void Describe(TypeDescription<RigidBody>& d);
};

// Overlap reports for one scene. Each step compares the world boxes of every switched-on
// collider and reports, in pairs, OnCollisionBegin/OnCollisionEnd to the components of
// both objects (solid colliders) or OnTriggerEnter (either side a trigger).
//
// Boxes are tested exactly, rotation included (separating axes). Boxes that merely touch
// do not overlap, except that a flat box (zero size on an axis) overlaps where it lies
// within the other box. Reports go to every live component of the two objects, including
// disabled ones and ones on inactive objects, so that every begin gets its end; components
// of destroyed objects get nothing. Ends come before begins within a step. Colliders on
// the same object never pair. It steps every frame whatever the time scale: overlaps are
// geometry, not motion.
class PhysicsWorld {
  public:
    // Steps by hand (tests, benchmarks).
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of a scene, or nullptr.
    static PhysicsWorld* For(const Scene& scene);

    // One overlap pass and its reports.
    void Step();

    // The layer collision matrix; every pair of layers collides by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    void ResetLayerCollisions();

    // Where boxes live: the object's world matrix by default. Interface objects whose
    // placement lives elsewhere can supply their own.
    using SpaceFunction = std::function<glm::mat4(const SceneObject&)>;
    void SetSpace(SpaceFunction space);
    glm::mat4 SpaceOf(const SceneObject& object) const;

    // Live switched-on colliders containing the world point, on layers in the mask.
    std::vector<Collider*> OverlapPoint(const glm::vec3& point,
                                        std::uint32_t layerMask = 0xFFFFFFFFu) const;

    std::size_t ColliderCount() const { return colliders_.size(); }
    // Pairs overlapping as of the last step.
    std::size_t OverlapCount() const { return pairs_.size(); }
    bool AreOverlapping(const Collider& a, const Collider& b) const;

  private:
    friend class Collider;
    struct Proxy {
        Collider* collider;
        glm::vec3 min, max;
        glm::vec3 center;
        glm::mat3 axes;  // unit axes of the box in world space
        glm::vec3 half;  // half extents along those axes
        std::uint64_t objectId;
        int layer;
        bool body;
        bool rotated;
    };
    // What the broad phase reads, kept small.
    struct Slim {
        glm::vec3 min, max;
        std::uint32_t flags;
    };
    static constexpr std::uint32_t kBody = 1, kOversized = 2;
    struct CellEntry {
        std::uint64_t cell;
        std::uint32_t proxy;
    };
    struct CellSlot {
        std::uint64_t key = 0;
        std::int32_t head = -1;
    };
    struct ChainLink {
        const SceneObject* object;
        physics_detail::Affine world;
    };
    struct Pair {
        std::shared_ptr<Collider> a, b;
        bool trigger;
        std::uint32_t stamp;
    };
    struct Event {
        std::shared_ptr<Collider> a, b;
        enum Kind { CollisionEnd, CollisionBegin, TriggerEnter } kind;
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    bool MakeProxy(Collider& c, Proxy& out);
    physics_detail::Affine WorldAffine(const SceneObject& o);
    void BroadPhase(std::vector<Event>& ends, std::vector<Event>& begins);
    void Found(const Proxy& a, const Proxy& b, std::vector<Event>& ends,
               std::vector<Event>& begins);
    static void Deliver(const Event& e);
    static std::uint64_t Key(const Collider& a, const Collider& b);

    Scene* scene_;
    std::vector<Collider*> colliders_;
    std::vector<Proxy> proxies_;
    std::vector<Slim> slim_;
    std::vector<std::uint32_t> oversized_;
    std::vector<CellEntry> cellEntries_;
    std::vector<CellSlot> cellTable_;
    std::vector<std::int32_t> cellNext_;
    std::vector<std::uint32_t> usedCells_;
    std::vector<ChainLink> chain_;
    std::vector<const SceneObject*> pending_;
    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::array<std::uint32_t, 32> matrix_;
    SpaceFunction space_;
    std::uint32_t nextSerial_ = 1;
    std::uint32_t stamp_ = 0;
    bool stepping_ = false;
};

// BoxCollider, RigidBody and the constraint names.
void RegisterPhysicsTypes(TypeRegistry& registry);

// Creates the world of the engine's scene, owned by the engine and stepped in its physics
// phase every frame.
PhysicsWorld& InstallPhysics(Engine& engine);

}  // namespace engine
