/*
 * Mirrors colliders, rigidbodies and joints into a Bullet world, steps it, and carries the results
 * back to transforms and trigger callbacks. Registration only lists components; SyncTransforms
 * later brings Bullet up to date, in the order colliders, bodies, joints, before each step and
 * each query. A step applies stored forces, runs Bullet, writes dynamic bodies back and compares
 * trigger contacts with the previous step's. Enter and exit events wait in pending_ until Deliver
 * runs game code after the stepping. Dirty flags, version numbers and the last written placements
 * decide what a sync has to touch.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace detail {

// Composes the local placements from the object up to its root. A child at x = 1 under an
// unrotated parent at x = 10 with scale 2 lands at 10 + 2 * 1 = 12. Scales are multiplied per
// axis, so a rotated child of an unevenly scaled parent gets no shear.
Placement WorldPlacement(const Transform& t) {
    Placement p;
    p.position = t.localPosition();
    p.rotation = t.localRotation();
    p.scale = t.localScale();
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        p.position =
            a->localPosition() + a->localRotation() * Vector3::Scale(a->localScale(), p.position);
        p.rotation = a->localRotation() * p.rotation;
        p.scale = Vector3::Scale(a->localScale(), p.scale);
        // The chain value mixes the addresses of all ancestors, in order. It changes when the
        // object is reparented even if its position does not, which tells SyncCollider to look up
        // the attached body again.
        h = (h ^ reinterpret_cast<std::uintptr_t>(a)) * 1099511628211ull;
    }
    p.chain = static_cast<std::uintptr_t>(h);
    return p;
}

namespace {
const BodyRef* RefOf(const btCollisionObject* o) {
    return o ? static_cast<const BodyRef*>(o->getUserPointer()) : nullptr;
}

// Decides which broadphase pairs get a narrow phase: the layer matrix (Bullet's group and
// mask), never two parts of one group, and only pairs that can matter: a trigger is involved or
// a dynamic body is.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodyRef* a = RefOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const BodyRef* b = RefOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // The group is the attached Rigidbody, or the GameObject where there is none, so colliders
        // that belong to one body never meet each other.
        if (!a || !b || a->group == b->group) return false;
        // A trigger pair needs a collider on both sides, because the callbacks hand over
        // colliders. A Rigidbody without a solid collider has none in its BodyRef and drops out
        // here.
        if ((a->flags | b->flags) & kTrigger) return a->collider && b->collider;
        return ((a->flags | b->flags) & kDynamic) != 0;
    }
};
}  // namespace

// Bullet refreshes the bounds of every awake object each step, and a refreshed proxy joins the
// broadphase's moving set, to be tested against every other proxy. Triggers are kept awake (so
// that their pairs are tested) but are placed by Physics::SyncCollider, which refreshes their
// bounds when they move: only bodies are left to Bullet, so a trigger that stands still stays
// in the resting set.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }
};

struct PhysicsWorld {
    // The world keeps pointers to the four parts declared before it. Members are built in this
    // order and destroyed in reverse, so those parts must stay above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    PhysicsWorld() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders get their bounds updated when they move (SyncTransforms), not every
        // step.
        world.setForceUpdateAllAabbs(false);
        // A moved collider's new pairs are found once, tree against tree, in the next step,
        // instead of a tree search for every move.
        broadphase.m_deferedcollide = true;
    }
};

}  // namespace detail

using detail::BodyRef;
using detail::FromBt;
using detail::Placement;
using detail::ToBt;
using detail::WorldPlacement;

namespace {
btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
// The clamp keeps the result valid both as an index into matrix_ and as a shift count: a layer of
// 40 is treated as 31.
int LayerOf(const GameObject& go) {
    return std::clamp(static_cast<int>(go.layer), 0, 31);
}
int Bit(int layer) {
    // The shift is done unsigned because layer 31 is the sign bit of an int.
    return static_cast<int>(1u << layer);
}
}  // namespace

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Physics::Physics(World& world) : world_(world), bt_(std::make_unique<detail::PhysicsWorld>()) {
    // All 32 bits set: at the start every layer collides with every layer.
    for (int& row : matrix_)
        row = -1;
    bt_->world.setGravity(ToBt(gravity_));
    hook_ = world_.AddFrameHook(FramePhase::Physics, [this] { FrameStep(); });
}

// Takes everything out of the Bullet world before that world is destroyed. The hook goes first so
// that no frame can step a half-dismantled world, and the joints go before the bodies their
// constraints point to. The states belong to the components, so their back pointers are cleared
// here.
Physics::~Physics() {
    world_.RemoveFrameHook(hook_);
    for (Joint* j : joints_) {
        RemoveJointConstraint(*j);
        j->state()->registered = false;
        j->state()->physics = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        auto& s = *b->state();
        if (s.inWorld) bt_->world.removeRigidBody(s.body.get());
        s.inWorld = s.registered = false;
        s.physics = nullptr;
    }
    for (Collider* c : colliders_) {
        auto& s = *c->state();
        if (s.inWorld) bt_->world.removeCollisionObject(s.object.get());
        s.inWorld = s.registered = false;
        s.physics = nullptr;
    }
}

// ---- settings ------------------------------------------------------------------------------

void Physics::SetGravity(Vector3 g) {
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
}

// Changes both rows to keep the matrix symmetric, since the pair filter requires each side to
// accept the other. Ignoring layers 4 and 5 clears bit 5 in row 4 and bit 4 in row 5. Layers out
// of range change nothing.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        matrix_[a] &= ~Bit(b);
        matrix_[b] &= ~Bit(a);
    } else {
        matrix_[a] |= Bit(b);
        matrix_[b] |= Bit(a);
    }
    // Bullet receives the mask when an object is added, so the new matrix takes effect once each
    // object has been taken out and added again. The full sync is needed because colliders that
    // have not moved would otherwise not be visited.
    for (Collider* c : colliders_)
        c->state()->filterDirty = true;
    for (Rigidbody* r : bodies_)
        r->state()->flagsDirty = true;
    fullSync_ = true;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[a] & Bit(b)) == 0;
}

int Physics::CollisionMaskOf(int layer) const {
    return layer >= 0 && layer < 32 ? matrix_[layer] : 0;
}

// ---- registration --------------------------------------------------------------------------

void Physics::Register(Collider& c) {
    auto& s = *c.state();
    if (s.registered) return;
    // The id is given once and survives unregistering. Contact keys are built from ids, so the
    // order of trigger events follows them and not memory addresses.
    if (!s.id) s.id = nextId_++;
    s.physics = this;
    s.registered = true;
    s.placed = false;
    s.filterDirty = true;
    s.index = colliders_.size();
    colliders_.push_back(&c);
    // SyncSubtree depends on both marks: it turns back where the watch count is zero, and it finds
    // the object's colliders through the watch data. The list is held by unique_ptr so that its
    // address stays the same when the map moves its entries.
    c.transform().AddWatch(1);
    auto& list = byObject_[&c.gameObject()];
    if (!list) list = std::make_unique<std::vector<Collider*>>();
    list->push_back(&c);
    c.transform().SetWatchData(list.get());
    MarkDirty(c);
}

// Queues the collider for the next sync. The listedDirty flag keeps it in the list once at most,
// which Unregister and SyncMovedColliders must clear whenever they remove the entry.
void Physics::MarkDirty(Collider& c) {
    auto& s = *c.state();
    if (!s.registered || s.listedDirty) return;
    s.listedDirty = true;
    dirty_.push_back(&c);
}

void Physics::Unregister(Collider& c) {
    auto& s = *c.state();
    if (!s.registered) return;
    s.registered = false;
    if (s.inWorld) bt_->world.removeCollisionObject(s.object.get());
    s.inWorld = false;
    if (Rigidbody* owner = s.ownerBody) {
        // The body may not keep a shape that is about to go.
        auto& b = *owner->state();
        // The body leaves the world before its shape is swapped for the empty one. SyncBody adds
        // it again on the next sync, and the version of -1 makes it build a new compound if
        // another collider takes over.
        if (b.inWorld) bt_->world.removeRigidBody(b.body.get());
        b.inWorld = false;
        b.body->setCollisionShape(b.empty.get());
        b.compound.reset();
        b.main = nullptr;
        b.ref.collider = nullptr;
        b.mainVersion = -1;
        b.flagsDirty = true;
        s.ownerBody = nullptr;
    }
    // Fills the gap with the last collider, so removal needs no shifting: taking out index 1 of 4
    // moves the collider at 3 to 1. The order of colliders_ therefore changes, and the moved
    // collider's index must be updated with it. If this collider is itself the last, the copy has
    // no effect.
    Collider* last = colliders_.back();
    colliders_[s.index] = last;
    last->state()->index = s.index;
    colliders_.pop_back();
    c.transform().AddWatch(-1);
    if (auto it = byObject_.find(&c.gameObject()); it != byObject_.end()) {
        std::erase(*it->second, &c);
        if (it->second->empty()) {
            // The watch data points at the vector that the next line frees, so it is cleared
            // first.
            c.transform().SetWatchData(nullptr);
            byObject_.erase(it);
        }
    }
    // dirty_ holds plain pointers, and a leftover entry would be followed in the next sync.
    if (s.listedDirty) {
        s.listedDirty = false;
        std::erase(dirty_, &c);
    }
    // This runs OnTriggerExit handlers at once, so it comes after all the lists have been put in
    // order.
    EndContactsOf(c);
}

void Physics::Register(Rigidbody& b) {
    auto& s = *b.state();
    if (s.registered) return;
    if (!s.id) s.id = nextId_++;
    if (!s.body) {
        // A Bullet body needs a shape even before a collider is found, so it starts with an empty
        // one. It gets no motion state: SyncBody sets its transform directly and WriteBackBodies
        // reads it directly.
        s.empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, s.empty.get());
        s.body = std::make_unique<btRigidBody>(info);
        s.body->setUserPointer(&s.ref);
        s.body->setSleepingThresholds(0, 0);
    }
    s.physics = this;
    s.registered = true;
    s.placed = false;
    s.flagsDirty = true;
    // Velocities stored on the component before Bullet had a body for it are handed over here.
    s.body->setLinearVelocity(ToBt(b.pendingVelocity_));
    s.body->setAngularVelocity(ToBt(b.pendingAngular_));
    s.ref.group = &b;
    bodies_.push_back(&b);
    // The new topology number makes each collider look up its attached body again, since this body
    // may now own colliders that stood alone. The full sync makes sure that they are all visited.
    ++topology_;
    fullSync_ = true;
}

// Takes the body out and frees the Bullet object, so constraints that point to it must go first.
// The solid collider it carried is released and enters the world as a static object in the next
// sync. Registering again creates a new Bullet body, which starts with zero velocity unless one is
// stored in between.
void Physics::Unregister(Rigidbody& b) {
    auto& s = *b.state();
    if (!s.registered) return;
    RemoveJointsOf(b);
    if (s.inWorld) bt_->world.removeRigidBody(s.body.get());
    s.inWorld = false;
    s.registered = false;
    if (s.main) {
        s.main->state()->ownerBody = nullptr;
        s.main->state()->filterDirty = true;
        s.main = nullptr;
    }
    s.body.reset();
    s.compound.reset();
    s.mainVersion = -1;
    b.pendingVelocity_ = b.pendingAngular_ = {};
    std::erase(bodies_, &b);
    ++topology_;
    fullSync_ = true;
}

// Only lists the joint. The constraint is built in SyncJoint, because the bodies on either side
// may not be registered yet at this point.
void Physics::Register(Joint& j) {
    auto& s = *j.state();
    if (s.registered) return;
    s.physics = this;
    s.registered = true;
    s.dirty = true;
    joints_.push_back(&j);
}

void Physics::Unregister(Joint& j) {
    auto& s = *j.state();
    if (!s.registered) return;
    RemoveJointConstraint(j);
    s.registered = false;
    std::erase(joints_, &j);
}

// Takes the constraint out of Bullet before freeing it, as the world holds a plain pointer. The
// joint stays listed and dirty, so the next sync tries to build it again.
void Physics::RemoveJointConstraint(Joint& j) {
    auto& s = *j.state();
    if (s.constraint) bt_->world.removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.a = s.b = nullptr;
    s.dirty = true;
}

void Physics::RemoveJointsOf(Rigidbody& b) {
    btRigidBody* body = b.state()->body.get();
    for (Joint* j : joints_)
        if (j->state()->a == body || j->state()->b == body) RemoveJointConstraint(*j);
}

// ---- sync ----------------------------------------------------------------------------------

void Physics::SyncTransforms() {
    // Bodies pick their shape first, so that a collider knows whether it stands alone.
    for (Rigidbody* b : bodies_) {
        auto& s = *b->state();
        Collider* main = nullptr;
        // The body takes the first live, registered, solid collider on its own object as its
        // shape. Other colliders on that object or on its children keep their own collision
        // objects and share the body's group.
        for (auto& comp : b->gameObject().components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c && c->IsAlive() && c->state()->registered && !c->isTrigger()) {
                main = c;
                break;
            }
        }
        if (main != s.main) {
            if (s.main) {
                // The old collider must return to the world as an object of its own, and the new
                // one must leave it. Neither has necessarily moved, so both are put on the dirty
                // list to be visited in this same sync.
                s.main->state()->ownerBody = nullptr;
                s.main->state()->filterDirty = true;
                MarkDirty(*s.main);
            }
            s.main = main;
            s.mainVersion = -1;
            if (main) {
                main->state()->ownerBody = b;
                MarkDirty(*main);
            }
        }
    }
    // The order matters: bodies use the shapes and versions that the collider sync produces, and
    // joints use the body transforms that SyncBody sets.
    SyncMovedColliders();
    for (Rigidbody* b : bodies_)
        SyncBody(*b);
    for (Joint* j : joints_)
        SyncJoint(*j);
}

void Physics::SyncMovedColliders() {
    if (fullSync_) {
        fullSync_ = false;
        // The list of moved transforms is taken although it is not read, since every collider is
        // synced below and those moves need no second visit.
        world_.TakeMovedTransforms(moved_);
        for (Collider* c : dirty_)
            c->state()->listedDirty = false;
        dirty_.clear();
        for (Collider* c : colliders_)
            SyncCollider(*c);
        return;
    }
    world_.TakeMovedTransforms(moved_);
    for (Transform* t : moved_)
        SyncSubtree(*t);
    // Syncing never adds to the list; a collider synced twice is placed once.
    for (Collider* c : dirty_) {
        c->state()->listedDirty = false;
        SyncCollider(*c);
    }
    dirty_.clear();
}

// A moved transform also moves everything under it, so its children are followed too. Branches
// with no watched collider are cut off by the count, and destroyed objects are skipped.
void Physics::SyncSubtree(Transform& t) {
    if (t.watchCount() <= 0 || !t.gameObject().IsAlive()) return;
    if (auto* list = static_cast<std::vector<Collider*>*>(t.watchData()))
        for (Collider* c : *list)
            SyncCollider(*c);
    for (Transform* child : t.children())
        SyncSubtree(*child);
}

// Brings one collider's Bullet object in line with its component: placement, group, layer, shape,
// then presence in the world. It may be called twice in one sync; the second call finds nothing
// changed. A collider carried by a body ends up outside the world, with only its shape kept
// current for SyncBody.
void Physics::SyncCollider(Collider& c) {
    auto& s = *c.state();
    // Only what moved (or whose parents moved) since the last sync is placed anew.
    const std::uint64_t revision = c.transform().hierarchyRevision();
    const Placement p =
        s.placed && revision == s.placementRevision ? s.last : WorldPlacement(c.transform());
    s.placementRevision = revision;
    // The search for the attached body is repeated only when bodies came or went, the collider is
    // not placed yet, or its parents changed.
    if (s.topology != topology_ || !s.placed || p.chain != s.last.chain) {
        Rigidbody* attached = c.attachedRigidbody();
        const void* group = attached ? static_cast<const void*>(attached)
                                     : static_cast<const void*>(&c.gameObject());
        if (group != s.ref.group) s.filterDirty = true;
        s.ref.group = group;
        s.topology = topology_;
    }
    const int layer = LayerOf(c.gameObject());
    if (layer != s.ref.layer) s.filterDirty = true;
    s.ref.layer = layer;
    const int flags = c.isTrigger() ? detail::kTrigger : 0;
    if (flags != s.ref.flags) s.filterDirty = true;
    s.ref.flags = flags;
    s.ref.collider = &c;

    // The scale is built into the shape, so a new scale needs a new shape. The object leaves the
    // world while its shape is replaced. Raising the version tells SyncBody to rebuild a compound
    // that holds the old shape, and clearing placed forces a new transform, as the offset depends
    // on the scale too.
    if (s.shapeDirty || !s.shape || !(p.scale == s.shapeScale)) {
        if (s.inWorld) bt_->world.removeCollisionObject(s.object.get());
        s.inWorld = false;
        s.shape = c.BuildShape(p.scale);
        s.shapeScale = p.scale;
        s.shapeDirty = false;
        ++s.version;
        s.placed = false;
        if (!s.object) {
            s.object = std::make_unique<btCollisionObject>();
            s.object->setUserPointer(&s.ref);
        }
        s.object->setCollisionShape(s.shape.get());
    }
    // The body already carries this shape, and a second copy in the world would collide in its own
    // right. The placement is still recorded, but the object's transform is not set, so
    // objectStale forces that when the body lets the collider go.
    if (s.ownerBody) {
        if (s.inWorld) bt_->world.removeCollisionObject(s.object.get());
        s.inWorld = false;
        s.last = p;
        s.placed = true;
        s.objectStale = true;
        return;
    }
    bool moved = !s.placed || s.objectStale || !(p == s.last);
    s.objectStale = false;
    if (moved) {
        btTransform t;
        // Axis-aligned shapes ignore the object's rotation and take their offset from ShapeOffset.
        // For the others the centre is scaled and then rotated: centre (0, 1, 0) at scale 2,
        // turned 90 degrees about z, gives an offset of (-2, 0, 0).
        if (c.IsAxisAligned()) {
            t = ToBt(p.position + c.ShapeOffset(p.scale), Quaternion::identity());
        } else {
            Vector3 centre = p.rotation * Vector3::Scale(c.center(), p.scale);
            t = ToBt(p.position + centre, p.rotation);
        }
        s.object->setWorldTransform(t);
        s.last = p;
        s.placed = true;
    }
    // Bullet reads group, mask and flags when an object is added, so a change to them means
    // removing and adding it again.
    if (!s.inWorld || s.filterDirty) {
        if (s.inWorld) bt_->world.removeCollisionObject(s.object.get());
        int cf = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger()) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s.object->setCollisionFlags(cf);
        // Triggers stay awake so that their pairs are tested; solid static colliders sleep and
        // meet only awake things.
        s.object->forceActivationState(c.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        bt_->world.addCollisionObject(s.object.get(), Bit(layer), matrix_[layer]);
        s.inWorld = true;
        s.filterDirty = false;
    } else if (moved) {
        // Neither triggers nor static colliders get their bounds from the world's step, so a move
        // must refresh them here.
        bt_->world.updateSingleAabb(s.object.get());
    }
}

// Brings one Rigidbody's Bullet body in line with its component: shape, then settings, then
// placement. Changes to the first two take the body out of the world and add it again, while a
// move only sets its transform.
void Physics::SyncBody(Rigidbody& b) {
    auto& s = *b.state();
    btRigidBody& body = *s.body;
    if (s.main) {
        auto& m = *s.main->state();
        if (m.version != s.mainVersion || !(s.main->center() == s.mainCenter)) {
            if (s.inWorld) bt_->world.removeRigidBody(&body);
            s.inWorld = false;
            // Bullet places a body by its centre of mass. Wrapping the shape in a compound with an
            // offset keeps that point at the object's position, wherever the collider's centre
            // lies.
            s.compound = std::make_unique<btCompoundShape>(false, 1);
            Vector3 offset = s.main->IsAxisAligned()
                                 ? s.main->ShapeOffset(m.shapeScale)
                                 : Vector3::Scale(s.main->center(), m.shapeScale);
            s.compound->addChildShape(ToBt(offset, Quaternion::identity()), m.shape.get());
            body.setCollisionShape(s.compound.get());
            s.mainVersion = m.version;
            s.mainCenter = s.main->center();
            s.flagsDirty = true;
        }
        s.ref.collider = s.main;
    } else {
        // Without a solid collider the body falls back to the empty shape. It still moves and can
        // be joined, but queries skip it, because its BodyRef has no collider.
        if (body.getCollisionShape() != s.empty.get()) {
            if (s.inWorld) bt_->world.removeRigidBody(&body);
            s.inWorld = false;
            body.setCollisionShape(s.empty.get());
            s.compound.reset();
            s.flagsDirty = true;
        }
        s.ref.collider = nullptr;
    }
    const int layer = LayerOf(b.gameObject());
    if (layer != s.layer) s.flagsDirty = true;

    if (s.flagsDirty || !s.inWorld) {
        if (s.inWorld) bt_->world.removeRigidBody(&body);
        s.layer = layer;
        s.ref.layer = layer;
        int cf = body.getCollisionFlags() &
                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.isKinematic()) {
            // Bullet treats a mass of zero as immovable, so forces and contacts do not push a
            // kinematic body.
            body.setMassProps(0, btVector3(0, 0, 0));
            cf |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
            s.ref.flags = detail::kKinematic;
        } else {
            btVector3 inertia(0, 0, 0);
            // With the empty shape the inertia stays zero, which Bullet reads as infinite: the
            // body moves but torque does not turn it.
            if (s.main) body.getCollisionShape()->calculateLocalInertia(b.mass(), inertia);
            body.setMassProps(b.mass(), inertia);
            s.ref.flags = detail::kDynamic;
        }
        body.setCollisionFlags(cf);
        body.updateInertiaTensor();
        // addRigidBody gives the world's gravity to a body that lacks this flag, which would undo
        // the zero gravity set on the next line. The flag therefore has to be set before the body
        // is added.
        body.setFlags(b.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.useGravity() && !b.isKinematic() ? ToBt(gravity_) : btVector3(0, 0, 0));
        // Bullet multiplies the velocity by (1 - damping)^dt, so this form makes it decay as
        // exp(-drag * dt). A drag of 1 gives a damping of about 0.632, and half a second leaves
        // 0.368^0.5 = 0.607 of the speed, whatever the step length.
        body.setDamping(1 - std::exp(-b.drag()), 1 - std::exp(-b.angularDrag()));
        // A factor of 0 cancels the effect of forces and impulses along that world axis, and 1
        // leaves it alone.
        const int k = b.constraints();
        body.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1,
                                       k & FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1,
                                        k & FreezeRotationZ ? 0 : 1));
        // Bodies never fall asleep, so their bounds and pairs are refreshed in every step.
        body.forceActivationState(DISABLE_DEACTIVATION);
        bt_->world.addRigidBody(&body, Bit(layer), matrix_[layer]);
        s.inWorld = true;
        s.flagsDirty = false;
    }

    const Placement p = WorldPlacement(b.transform());
    // WriteBackBodies stores the placement it wrote, so a difference here means that something
    // other than the simulation moved the object. The velocity is left as it was.
    if (!s.placed || !(p == s.written)) {
        // Moved by game code (or new): the body goes where its object is.
        const btTransform t = ToBt(p.position, p.rotation);
        body.setWorldTransform(t);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms. Setting both means that a move by game code gives it none.
        body.setInterpolationWorldTransform(t);
        bt_->world.updateSingleAabb(&body);
        s.written = p;
        s.placed = true;
    }
}

// Rebuilds the joint's constraint when its settings or either Bullet body changed since the last
// build. While this object has no registered body, or the connected body is unregistered or the
// same one, no constraint exists and each sync tries again.
void Physics::SyncJoint(Joint& j) {
    auto& s = *j.state();
    Rigidbody* own = j.gameObject().GetComponent<Rigidbody>();
    btRigidBody* a = own && own->state()->registered ? own->state()->body.get() : nullptr;
    Rigidbody* other = j.connectedBody();
    btRigidBody* b = nullptr;
    if (other) {
        if (!other->state()->registered || other == own)
            a = nullptr;  // nothing to join
        else
            b = other->state()->body.get();
    }
    // A ConfigurableJoint's fields are public and can change without marking the joint dirty, so
    // their values are hashed and compared with those of the last build. The + 1 keeps Locked,
    // which is 0, from leaving the starting hash at zero. Floats are mixed by their bits, so even
    // a tiny change counts.
    std::uint64_t config = 0;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) {
        auto mix = [&config](std::uint64_t v) { config = (config ^ v) * 1099511628211ull; };
        for (auto m : {cj->xMotion, cj->yMotion, cj->zMotion, cj->angularXMotion,
                       cj->angularYMotion, cj->angularZMotion})
            mix(static_cast<std::uint64_t>(m) + 1);
        for (float f : {cj->linearLimit, cj->lowAngularXLimit, cj->highAngularXLimit,
                        cj->angularYLimit, cj->angularZLimit}) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            mix(bits);
        }
    }
    if (!s.dirty && s.constraint && s.a == a && s.b == b && s.config == config) return;
    RemoveJointConstraint(j);
    s.dirty = false;
    s.config = config;
    if (!a) return;

    const btTransform worldA = a->getWorldTransform();
    const btVector3 anchorWorld = worldA * ToBt(j.anchor());
    btTransform frameA(btQuaternion::getIdentity(), ToBt(j.anchor()));
    btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
    // Without a connected body the second frame is relative to the world origin, which makes the
    // connected anchor a world point.
    btTransform worldB = b ? b->getWorldTransform() : btTransform::getIdentity();
    // Expresses the anchor's present world position in the other body's space. With this body at
    // the origin, anchor (1, 0, 0) and the other body unrotated at (3, 0, 0), the result is (-2,
    // 0, 0).
    if (j.autoConfigureConnectedAnchor())
        j.connectedAnchor_ = FromBt(worldB.inverse() * anchorWorld);
    // The second frame is turned so that both frames have the same world rotation now. The present
    // relative rotation thus counts as angle zero, and limits are measured from it.
    btTransform frameB(worldB.getBasis().inverse() * worldA.getBasis(), ToBt(j.connectedAnchor()));

    std::unique_ptr<btTypedConstraint> constraint;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a, bodyB, frameA, frameB);
        auto range = [](ConfigurableJointMotion m, float lo, float hi, btScalar& outLo,
                        btScalar& outHi) {
            switch (m) {
                case ConfigurableJointMotion::Locked:
                    outLo = outHi = 0;
                    break;
                case ConfigurableJointMotion::Limited:
                    outLo = lo;
                    outHi = hi;
                    break;
                case ConfigurableJointMotion::Free:
                    outLo = 1;
                    outHi = -1;  // lower above upper: free
                    break;
            }
        };
        btVector3 lo, hi;
        // The linear limit works both ways, so its sign is dropped: 2 and -2 both allow -2 to 2.
        const float l = std::fabs(cj->linearLimit);
        range(cj->xMotion, -l, l, lo[0], hi[0]);
        range(cj->yMotion, -l, l, lo[1], hi[1]);
        range(cj->zMotion, -l, l, lo[2], hi[2]);
        c->setLinearLowerLimit(lo);
        c->setLinearUpperLimit(hi);
        // Limits are given in degrees and Bullet takes radians: 90 becomes about 1.571. Only the x
        // axis has separate low and high ends.
        range(cj->angularXMotion, cj->lowAngularXLimit * kDeg2Rad, cj->highAngularXLimit * kDeg2Rad,
              lo[0], hi[0]);
        const float ay = std::fabs(cj->angularYLimit) * kDeg2Rad;
        const float az = std::fabs(cj->angularZLimit) * kDeg2Rad;
        range(cj->angularYMotion, -ay, ay, lo[1], hi[1]);
        range(cj->angularZMotion, -az, az, lo[2], hi[2]);
        c->setAngularLowerLimit(lo);
        c->setAngularUpperLimit(hi);
        // Stiff limits: a hitched cart should not trail behind on a long rope.
        for (int axis = 0; axis < 6; ++axis) {
            // Axes 0 to 2 are linear and 3 to 5 angular. An ERP of 0.9 corrects nine tenths of a
            // limit's error in one step, and a CFM of 0 adds no softness.
            c->setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
            c->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        }
        constraint = std::move(c);
    } else {
        constraint = std::make_unique<btFixedConstraint>(*a, bodyB, frameA, frameB);
    }
    // The second argument asks Bullet to disable collisions between the linked bodies, hence the
    // negation. The world keeps only a plain pointer; the joint's state owns the constraint, and
    // RemoveJointConstraint takes it out before freeing it.
    bt_->world.addConstraint(constraint.get(), !j.enableCollision());
    s.constraint = std::move(constraint);
    s.a = a;
    s.b = b;
}

// ---- stepping ------------------------------------------------------------------------------

void Physics::FrameStep() {
    float fixed = world_.time().fixedDeltaTime();
    // Written as a negation so that NaN also falls back to 0.02.
    if (!(fixed > 0)) fixed = 0.02f;
    accumulator_ += world_.time().deltaTime();
    int steps = 0;
    // The small tolerance keeps rounding from pushing a due step into the next frame. It can leave
    // the accumulator slightly below zero, which is reset after the loop.
    while (accumulator_ >= fixed - 1e-6 && steps < 32) {
        FindLayerChanges();
        SyncTransforms();
        StepOnce(fixed);
        accumulator_ -= fixed;
        ++steps;
    }
    if (steps == 32) accumulator_ = 0;  // far behind: drop the rest instead of spiralling
    if (accumulator_ < 0) accumulator_ = 0;
    Deliver();
}

// Runs one step of exactly the given length, without touching the frame accumulator, and delivers
// its events before returning. Zero, negative and NaN lengths do nothing.
void Physics::Simulate(float seconds) {
    if (!(seconds > 0)) return;
    FindLayerChanges();
    SyncTransforms();
    StepOnce(seconds);
    Deliver();
}

void Physics::FindLayerChanges() {
    // The World counts layer changes: the colliders are looked through only after one.
    const std::uint64_t changes = world_.layerChanges();
    if (changes == layerChangesSeen_) return;
    layerChangesSeen_ = changes;
    // A layer change is not a move, so it would not put the collider among the moved transforms.
    // Bodies need no such search, as SyncBody compares the layer itself.
    for (Collider* c : colliders_)
        if (LayerOf(c->gameObject()) != c->state()->ref.layer) MarkDirty(*c);
}

void Physics::StepOnce(float seconds) {
    for (Rigidbody* b : bodies_) {
        auto& s = *b->state();
        if (!s.inWorld || b->isKinematic()) continue;
        // Stored forces act for a single step and are then cleared. In a frame with two steps the
        // first one uses them, and in a frame with none they wait.
        if (!s.force.isZero()) s.body->applyCentralForce(s.force);
        if (!s.torque.isZero()) s.body->applyTorque(s.torque);
        s.force.setZero();
        s.torque.setZero();
    }
    // With zero as the maximum number of substeps, Bullet takes one step of the full length
    // instead of keeping its own accumulator.
    bt_->world.stepSimulation(seconds, 0, seconds);
    WriteBackBodies();
    CollectTriggers();
}

void Physics::WriteBackBodies() {
    for (Rigidbody* b : bodies_) {
        auto& s = *b->state();
        if (!s.inWorld || b->isKinematic()) continue;
        const btTransform& t = s.body->getWorldTransform();
        Transform& tr = b->transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        // The placement is read back from the transform and not taken from Bullet. Rounding on the
        // way through parent transforms would otherwise look like a move by game code in the next
        // SyncBody.
        s.written = WorldPlacement(tr);
    }
}

// ---- triggers ------------------------------------------------------------------------------

void Physics::CollectTriggers() {
    touching_.clear();
    btDispatcher& d = bt_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const BodyRef* ra = detail::RefOf(m->getBody0());
        const BodyRef* rb = detail::RefOf(m->getBody1());
        if (!ra || !rb || !ra->collider || !rb->collider) continue;
        if (!((ra->flags | rb->flags) & detail::kTrigger)) continue;
        bool touching = false;
        // Bullet also keeps contact points for shapes that are close but still apart, so only a
        // distance of zero or less counts as touching.
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= 0;
        if (!touching) continue;
        Collider* a = ra->collider;
        Collider* b = rb->collider;
        if (!(ra->flags & detail::kTrigger)) std::swap(a, b);  // the trigger first
        // The smaller id comes first, so ids 7 and 3 give the key (3, 7) whichever way round
        // Bullet reports them. The key's order is independent of a and b, where the trigger comes
        // first.
        std::uint64_t ia = a->state()->id, ib = b->state()->id;
        touching_.push_back(Touching{PairKey{std::min(ia, ib), std::max(ia, ib)}, a, b});
    }
    // One entry per key, the first manifold's, as the pairs are sorted by key.
    std::stable_sort(touching_.begin(), touching_.end(),
                     [](const Touching& x, const Touching& y) { return x.key < y.key; });
    touching_.erase(
        std::unique(touching_.begin(), touching_.end(),
                    [](const Touching& x, const Touching& y) { return x.key == y.key; }),
        touching_.end());
    // Exits first, then enters, each in key order, so that the order never depends on memory.
    std::vector<std::pair<PairKey, std::shared_ptr<detail::ContactState>>> kept;
    kept.reserve(contacts_.size());
    std::size_t j = 0;
    for (auto& entry : contacts_) {
        while (j < touching_.size() && touching_[j].key < entry.first)
            ++j;
        if (j < touching_.size() && touching_[j].key == entry.first) {
            kept.push_back(std::move(entry));
        } else {
            // Each collider counts the contacts it is part of, and EndContactsOf returns early at
            // zero. The counts must change together with the entries in contacts_.
            --entry.second->rawA->state()->contacts;
            --entry.second->rawB->state()->contacts;
            pending_.push_back(Pending{false, std::move(entry.second)});
        }
    }
    std::vector<std::pair<PairKey, std::shared_ptr<detail::ContactState>>> merged;
    merged.reserve(touching_.size());
    std::size_t k = 0;
    for (const Touching& t : touching_) {
        while (k < kept.size() && kept[k].first < t.key)
            merged.push_back(std::move(kept[k++]));
        if (k < kept.size() && kept[k].first == t.key) {
            merged.push_back(std::move(kept[k++]));
            continue;
        }
        auto c = std::make_shared<detail::ContactState>();
        c->a = t.a;
        c->b = t.b;
        // Deliver checks a and b to see whether both colliders are still there, but reaches them
        // through the raw pointers, which an exit needs when a collider is already destroyed.
        c->rawA = t.a;
        c->rawB = t.b;
        c->idA = t.key.a;
        c->idB = t.key.b;
        ++t.a->state()->contacts;
        ++t.b->state()->contacts;
        merged.emplace_back(t.key, c);
        // The pending event shares its state with contacts_, so EndContactsOf can still cancel an
        // enter that has not been delivered.
        pending_.push_back(Pending{true, std::move(c)});
    }
    while (k < kept.size())
        merged.push_back(std::move(kept[k++]));
    contacts_ = std::move(merged);
}

namespace {
// Every live component of a live, active object hears about `other`.
void Tell(World& world, GameObject& go, Collider& other, bool enter) {
    if (!go.IsAlive() || !go.activeInHierarchy()) return;
    // Handlers may add or destroy components, so the list is copied first. Each reference is
    // checked again before its call, and the rest are skipped once the object becomes inactive.
    std::vector<Ref<Component>> comps;
    comps.reserve(go.components().size());
    for (auto& c : go.components())
        if (c->IsAlive()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !go.activeInHierarchy()) continue;
        if (enter)
            world.Guard("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else
            world.Guard("OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}
}  // namespace

// Runs the queued trigger events until none are left. The queue is swapped out before handlers
// run, so that events they cause go to a fresh vector and not into the one being walked.
void Physics::Deliver() {
    while (!pending_.empty()) {
        std::vector<Pending> batch;
        batch.swap(pending_);
        for (auto& p : batch) {
            auto& c = *p.contact;
            if (p.enter) {
                if (c.cancelled || !c.a || !c.b) continue;
                // Set before the handlers run: if one of them unregisters a collider,
                // EndContactsOf sees that the enter was delivered and sends the matching exit.
                c.entered = true;
                Tell(world_, c.rawA->gameObject(), *c.rawB, true);
                Tell(world_, c.rawB->gameObject(), *c.rawA, true);
            } else {
                // An exit is sent only for an enter that was delivered, and clearing the flag
                // keeps it from being sent twice.
                if (!c.entered) continue;
                c.entered = false;
                // The colliders may be destroyed already; their memory lasts until the end of
                // the frame, and only live components are told.
                Tell(world_, c.rawA->gameObject(), *c.rawB, false);
                Tell(world_, c.rawB->gameObject(), *c.rawA, false);
            }
        }
    }
}

// Ends all contacts of a collider that is being unregistered, and tells both sides at once instead
// of waiting for Deliver. The entries leave contacts_ before the first handler runs, because a
// handler may unregister more colliders and change that list.
void Physics::EndContactsOf(Collider& collider) {
    if (collider.state()->contacts == 0) return;
    const std::uint64_t id = collider.state()->id;
    std::vector<std::shared_ptr<detail::ContactState>> ended;
    std::erase_if(contacts_, [&](auto& entry) {
        if (entry.first.a != id && entry.first.b != id) return false;
        --entry.second->rawA->state()->contacts;
        --entry.second->rawB->state()->contacts;
        ended.push_back(std::move(entry.second));
        return true;
    });
    for (auto& c : ended) {
        if (!c->entered) {
            c->cancelled = true;  // its enter was never heard: no exit either
            continue;
        }
        c->entered = false;
        Tell(world_, c->rawA->gameObject(), *c->rawB, false);
        Tell(world_, c->rawB->gameObject(), *c->rawA, false);
    }
}

// ---- queries -------------------------------------------------------------------------------

bool Physics::WantsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

namespace {
// Collects ray hits in one of two ways. With all unset it keeps the nearest hit and shortens the
// ray to it; with all set it keeps the nearest hit on each object and leaves the ray at full
// length.
struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask = 0;
    bool triggers = true;
    bool all = false;
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    // Replaces Bullet's own group test with the query's layer mask. Bodies without a collider are
    // passed over, and triggers count only when the query asks for them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRef* r = detail::RefOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!r || !r->collider) return false;
        if (!(mask & Bit(r->layer))) return false;
        return triggers || !(r->flags & detail::kTrigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (!all) {
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, Hit{r.m_collisionObject, r.m_hitFraction, n});
            return r.m_hitFraction;
        }
        // One shape can report several hits, for example from different triangles of a mesh, and
        // the nearest one stands for the object.
        for (auto& h : hits)
            if (h.object == r.m_collisionObject) {
                if (r.m_hitFraction < h.fraction) h = Hit{r.m_collisionObject, r.m_hitFraction, n};
                // The fraction is left unchanged, so colliders behind this hit are still reported.
                return m_closestHitFraction;
            }
        hits.push_back(Hit{r.m_collisionObject, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};
}  // namespace

// Turns a Bullet object back into its collider through the BodyRef in its user pointer. For a
// Rigidbody that is the solid collider it carries, and an object without one gives no result.
std::optional<RaycastHit> Physics::MakeHit(const void* object, Vector3 point, Vector3 normal,
                                           float distance) const {
    const BodyRef* r = detail::RefOf(static_cast<const btCollisionObject*>(object));
    if (!r || !r->collider) return std::nullopt;
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = r->collider;
    hit.layer = r->layer;
    return hit;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask, QueryTriggerInteraction triggers) {
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || std::isnan(maxDistance))
        return std::nullopt;
    // An infinite distance passes the test above and is cut to kMaxRayDistance here. The hit
    // fractions below refer to this shortened length.
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    // Game code may have moved objects since the last step, and the query should find them where
    // they are now.
    SyncTransforms();
    // Bullet shortens the ray to each nearer hit, so farther colliders are never tested.
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(triggers);
    cb.all = false;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    bt_->world.rayTest(from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    const auto& h = cb.hits.front();
    // Bullet reports hits as a fraction of the ray: 0.25 on a ray of 40 is a distance of 10.
    const float distance = h.fraction * maxDistance;
    return MakeHit(h.object, origin + dir * distance, FromBt(h.normal), distance);
}

// Gives one hit for each object along the ray, sorted by distance. Hits at equal distances keep
// the order in which Bullet reported them.
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || std::isnan(maxDistance)) return out;
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    SyncTransforms();
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(triggers);
    cb.all = true;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    bt_->world.rayTest(from, to, cb);
    for (auto& h : cb.hits) {
        const float distance = h.fraction * maxDistance;
        if (auto hit = MakeHit(h.object, origin + dir * distance, FromBt(h.normal), distance))
            out.push_back(*hit);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

namespace {
// Bullet's closest-hit sweep with the same filter as the rays: layer mask, collider present, and
// triggers on request.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    int mask = 0;
    bool triggers = true;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRef* r = detail::RefOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!r || !r->collider) return false;
        if (!(mask & Bit(r->layer))) return false;
        return triggers || !(r->flags & detail::kTrigger);
    }
};
}  // namespace

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, int layerMask,
                                              QueryTriggerInteraction triggers) {
    const Vector3 dir = direction.normalized();
    // The negated comparisons also turn away NaN. A radius of zero is allowed and raised to 0.0001
    // below, so that the sphere keeps some size.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !(radius >= 0) || !std::isfinite(radius))
        return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform from = ToBt(origin, Quaternion::identity());
    const btTransform to = ToBt(origin + dir * maxDistance, Quaternion::identity());
    SweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(triggers);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    // This is how far the sphere's centre travels, while the point below lies on the surface that
    // was hit. A sphere of radius 1 sent at a wall 10 away reports a distance of about 9 and a
    // point at about 10.
    const float distance = cb.m_closestHitFraction * maxDistance;
    return MakeHit(cb.m_hitCollisionObject, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
                   distance);
}

namespace {
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    int mask = 0;
    bool triggers = false;
    bool stopAtFirst = false;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (stopAtFirst && !found.empty()) return false;
        const BodyRef* r = detail::RefOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!r || !r->collider) return false;
        if (!(mask & Bit(r->layer))) return false;
        return triggers || !(r->flags & detail::kTrigger);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet can report points where the shapes are near but apart, and those are no overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the pair, so the other object is picked by
        // comparison.
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        const BodyRef* r = detail::RefOf(other);
        // A collider touching at several points is listed once.
        if (r && r->collider && std::find(found.begin(), found.end(), r->collider) == found.end())
            found.push_back(r->collider);
        return 0;
    }
};
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!(radius >= 0) || !std::isfinite(radius)) return {};
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives only for this call and is never added to the world, so it stays out of the
    // simulation and of other queries.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, Quaternion::identity()));
    OverlapCallback cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(triggers);
    bt_->world.contactTest(&probe, cb);
    return cb.found;
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    // This does the full overlap query, so it syncs transforms too, and an invalid radius gives
    // false.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace Engine
