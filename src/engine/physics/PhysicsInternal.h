#pragma once
// Bullet-side state of the physics components. Only the physics .cpp files include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Engine {
class Physics;
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Engine::detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

enum BodyFlag : int { kTrigger = 1, kDynamic = 2, kKinematic = 4 };

/// What a Bullet object's user pointer points at.
struct BodyRef {
    Collider* collider = nullptr;  // the collider reported by queries and contacts
    const void* group = nullptr;   // objects of one group never meet
    int flags = 0;
    int layer = 0;
};

/// World placement of a transform, computed exactly as Transform computes it.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    std::uintptr_t chain = 0;  // identity of the parent chain
    bool operator==(const Placement&) const = default;
};
Placement WorldPlacement(const Transform& t);

struct ColliderState {
    Physics* physics = nullptr;
    std::uint64_t id = 0;
    std::size_t index = 0;
    bool registered = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    BodyRef ref;
    bool inWorld = false, shapeDirty = true, filterDirty = true, placed = false;
    bool listedDirty = false;  // in Physics::dirty_
    int contacts = 0;          // trigger contacts in Physics::contacts_ that name it
    int version = 0;
    Vector3 shapeScale;
    Placement last;
    // The transform's hierarchyRevision when `last` was computed.
    std::uint64_t placementRevision = 0;
    std::uint64_t topology = 0;
    Rigidbody* ownerBody = nullptr;  // the body that uses this collider as its shape
    // The Bullet object was left where it stood while a body used the shape: it is placed
    // anew when the collider stands alone again.
    bool objectStale = false;
};

struct BodyState {
    Physics* physics = nullptr;
    std::uint64_t id = 0;
    bool registered = false;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    BodyRef ref;
    bool inWorld = false, flagsDirty = true, placed = false;
    Collider* main = nullptr;
    int mainVersion = -1;
    Vector3 mainCenter;
    int layer = -1;
    Placement written;
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
};

struct JointState {
    Physics* physics = nullptr;
    bool registered = false, dirty = true;
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    std::uint64_t config = 0;
};

struct ContactState {
    Ref<Collider> a, b;  // a is the trigger when only one is
    Collider* rawA = nullptr;
    Collider* rawB = nullptr;
    std::uint64_t idA = 0, idB = 0;
    bool entered = false, cancelled = false;
};

}  // namespace Engine::detail
