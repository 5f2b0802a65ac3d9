#pragma once
// The physics world of a World (world.Service<Physics>()), on Bullet.
//
// Step: in the FramePhase::Physics hook, the game seconds of the frame (so nothing while the time
// scale is 0) are run as fixed steps of time().fixedDeltaTime(). After each step dynamic bodies
// write their transforms and the contacts of trigger colliders are collected; once the steps of
// the frame are done the collected trigger enters and exits are delivered. No game code runs
// inside a Bullet step.
//
// Triggers: a pair of colliders of which at least one is a trigger, whose layers collide, on
// different objects and not on the same Rigidbody, is one contact. Its enter reaches every live
// component of both objects (each is told the other collider) once, its exit once when the
// shapes part, or at once when either collider is disabled, destroyed or its object
// deactivated. Two colliders of one object touching a trigger are two contacts.
//
// Hand-moved objects: before every query and before every step the colliders and bodies take
// their objects' present transforms (SyncTransforms), so a teleported or re-parented object is
// hit at its new place in the same frame. Only what changed since the last sync is looked at:
// the physics world watches its colliders' transforms (Transform::AddWatch) and the colliders'
// own setters. A change of an object's layer is seen at the next step (or when the object
// next moves).
//
// Queries: layer masks are 32-bit (bit i = layer i). A collider whose object is inactive or that
// is disabled is never hit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class World;
class Collider;
class Rigidbody;
class Joint;
class GameObject;
class Transform;
namespace detail {
struct PhysicsWorld;
struct ContactState;
}  // namespace detail

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as Physics::queriesHitTriggers says
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point;
    /// Unit surface normal at the hit, world space.
    Vector3 normal;
    /// Metres from the ray's origin.
    float distance = 0;
    Ref<Collider> collider;
    /// The hit collider's object, its transform and layer; nullptr once it is gone. Transient.
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    int layer = 0;
};

class Physics {
  public:
    /// Every layer.
    static constexpr int AllLayers = -1;
    /// Every layer but "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    /// The length of a ray "without limit", metres.
    static constexpr float kMaxRayDistance = 100000.0f;

    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Settings.
    /// Metres per second squared, world space; default (0, -9.81, 0).
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    bool queriesHitTriggers = true;
    /// Layers `a` and `b` stop (ignore = true) or start meeting: no contacts, no triggers.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// The layers that meet `layer`.
    int CollisionMaskOf(int layer) const;

    // Queries. Each first brings every collider to its object's present transform.
    /// The nearest hit along the ray within `maxDistance` metres, or nothing. `direction` need
    /// not be unit length; a zero direction hits nothing.
    std::optional<RaycastHit> Raycast(
        Vector3 origin, Vector3 direction, float maxDistance = kMaxRayDistance,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kMaxRayDistance,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest collider met by a sphere of `radius` metres swept from `origin` along
    /// `direction` (need not be unit length) for up to `maxDistance` metres, or nothing. The hit's
    /// distance is how far the sphere's centre travelled before touching, its point the contact
    /// point and its normal the surface's. Colliders the sphere already touches at `origin` are
    /// not reported (ask CheckSphere first); a zero direction or a negative radius hits nothing.
    std::optional<RaycastHit> SphereCast(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = kMaxRayDistance,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders that touch the sphere, in no particular order; triggers only when asked.
    /// Transient pointers.
    std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Whether any collider touches the sphere (same rules as OverlapSphere).
    bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Stepping.
    /// Brings colliders, bodies and joints to the present transforms and settings now.
    void SyncTransforms();
    /// Runs one fixed step of `seconds` and delivers its trigger callbacks (tests, tools). The
    /// frame hook does this by itself.
    void Simulate(float seconds);
    /// Number of trigger contacts now touching (for tests and diagnostics).
    std::size_t TriggerContactCount() const { return contacts_.size(); }

    // Used by the components.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Register(Joint& j);
    void Unregister(Joint& j);
    /// The collider's shape, centre or trigger flag changed: it is placed anew at the next sync.
    void MarkDirty(Collider& c);
    World& world() { return world_; }

  private:
    struct PairKey {
        std::uint64_t a, b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pending {
        bool enter;
        std::shared_ptr<detail::ContactState> contact;
    };
    void FrameStep();
    void StepOnce(float seconds);
    // Marks the colliders whose object's layer changed since the last look.
    void FindLayerChanges();
    void CollectTriggers();
    void Deliver();
    void EndContactsOf(Collider& c);
    void SyncBody(Rigidbody& b);
    void SyncCollider(Collider& c);
    void SyncJoint(Joint& j);
    void SyncMovedColliders();
    void SyncSubtree(Transform& t);
    void WriteBackBodies();
    void Readd(Collider& c);
    void RemoveJointConstraint(Joint& j);
    void RemoveJointsOf(Rigidbody& b);
    std::optional<RaycastHit> MakeHit(const void* object, Vector3 point, Vector3 normal,
                                      float distance) const;
    bool WantsTriggers(QueryTriggerInteraction q) const;

    World& world_;
    Vector3 gravity_{0, -9.81f, 0};
    int matrix_[32];
    std::unique_ptr<detail::PhysicsWorld> bt_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    // Trigger contacts now touching, sorted by key.
    std::vector<std::pair<PairKey, std::shared_ptr<detail::ContactState>>> contacts_;
    struct Touching {
        PairKey key;
        Collider* a;
        Collider* b;
    };
    std::vector<Touching> touching_;  // scratch of CollectTriggers
    std::vector<Collider*> dirty_;    // colliders to place anew at the next sync
    std::vector<Transform*> moved_;   // scratch of SyncMovedColliders
    // The registered colliders of each object; the object's transform points at its list.
    std::unordered_map<const GameObject*, std::unique_ptr<std::vector<Collider*>>> byObject_;
    bool fullSync_ = true;
    std::vector<Pending> pending_;
    std::uint64_t nextId_ = 1;
    std::uint64_t topology_ = 1;  // bumped when bodies come or go: colliders re-find theirs
    double accumulator_ = 0;
    std::uint64_t layerChangesSeen_ = 0;
    int hook_ = 0;
    bool delivering_ = false;
};

}  // namespace Engine
