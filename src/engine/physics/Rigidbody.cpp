/*
 * Keeps the settings of a body in the component and passes changes on to its Bullet body while one
 * exists. Mass, velocities and impulses reach that body at once; drag, gravity use and constraints
 * only raise flagsDirty, and continuous forces and torques add up in the shared BodyState.
 * Enabling registers the component with Physics, and disabling or destroying it unregisters it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

Rigidbody::Rigidbody() : state_(std::make_unique<detail::BodyState>()) {}

// A copy takes the settings but gets a BodyState of its own, since a Bullet body belongs to one
// component. Pending velocities are not copied.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      state_(std::make_unique<detail::BodyState>()) {}

// Physics holds raw pointers to its bodies, so one still registered here must leave before its
// memory goes.
Rigidbody::~Rigidbody() {
    if (state_->registered && state_->physics) state_->physics->Unregister(*this);
}

namespace {
// Mass takes effect at once, so that an impulse given right after it sees it.
void ApplyMass(detail::BodyState& s, float mass, bool kinematic) {
    if (!s.body) return;
    // Inertia stays zero for a kinematic body or the empty shape, which has none to compute;
    // Bullet then lets no torque turn the body.
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = s.body->getCollisionShape();
    if (!kinematic && shape && shape != s.empty.get()) shape->calculateLocalInertia(mass, inertia);
    s.body->setMassProps(kinematic ? 0 : mass, inertia);
    // Angular impulses use the world-space inertia, which setMassProps alone leaves at its old
    // value.
    s.body->updateInertiaTensor();
}
}  // namespace

void Rigidbody::SetMass(float kg) {
    // NaN, infinity, zero and negatives all become 1e-7, because Bullet takes a mass of 0 as
    // immovable.
    mass_ = std::isfinite(kg) && kg > 1e-7f ? kg : 1e-7f;
    ApplyMass(*state_, mass_, isKinematic_);
    state_->flagsDirty = true;
}

Vector3 Rigidbody::velocity() const {
    if (state_->body) return detail::FromBt(state_->body->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    pendingVelocity_ = v;
    if (state_->body) {
        state_->body->setLinearVelocity(detail::ToBt(v));
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        state_->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_->body) return detail::FromBt(state_->body->getAngularVelocity());
    return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    pendingAngular_ = w;
    if (state_->body) {
        state_->body->setAngularVelocity(detail::ToBt(w));
        state_->body->activate(true);
    }
}

void Rigidbody::SetDrag(float v) {
    drag_ = std::isfinite(v) && v > 0 ? v : 0;
    state_->flagsDirty = true;
}

void Rigidbody::SetAngularDrag(float v) {
    angularDrag_ = std::isfinite(v) && v > 0 ? v : 0;
    state_->flagsDirty = true;
}

void Rigidbody::SetUseGravity(bool v) {
    useGravity_ = v;
    state_->flagsDirty = true;
}

void Rigidbody::SetIsKinematic(bool v) {
    if (isKinematic_ == v) return;
    isKinematic_ = v;
    ApplyMass(*state_, mass_, isKinematic_);
    state_->flagsDirty = true;
}

void Rigidbody::SetConstraints(int bits) {
    // Bits outside FreezeAll (126) are dropped: 131 becomes 2, FreezePositionX.
    constraints_ = bits & FreezeAll;
    state_->flagsDirty = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Unlike a velocity, a push given while there is no body is lost, not kept for later.
    if (isKinematic_ || !state_->body) return;
    btRigidBody& b = *state_->body;
    const btVector3 f = detail::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            state_->force += f;
            break;
        case ForceMode::Acceleration:
            // Scaled to a force so that the division by mass cancels: 3 m/s² on 2 kg is stored as
            // 6 N.
            state_->force += f * mass_;
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // applyCentralImpulse applies the linear factor itself; setting the velocity directly
            // does not, so it is multiplied in here to respect axes with factor 0.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_ || !state_->body) return;
    btRigidBody& b = *state_->body;
    const btVector3 t = detail::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            state_->torque += t;
            break;
        case ForceMode::Acceleration:
            state_->torque += t * mass_;
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::MovePosition(Vector3 p) {
    transform().SetPosition(p);  // the next sync moves the body there, keeping its velocity
}

void Rigidbody::MoveRotation(Quaternion q) {
    transform().SetRotation(q);
}

void Rigidbody::OnEnable() {
    world().Service<Physics>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (state_->physics) state_->physics->Unregister(*this);
}

}  // namespace Engine
