/*
 * Stores joint settings and flags them for Physics, which holds the joint from enable to disable.
 * Setters do not touch a built constraint: they change the field and raise the dirty flag, so
 * several changes in a row cost no more than setting one flag repeatedly.
 */
#include "engine/physics/Joint.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Joint::Joint() : state_(std::make_unique<detail::JointState>()) {}

// The new state keeps the original's registration out of the copy; connectedBody_ still names the
// original's body until OnCloned runs.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      connectedAnchor_(other.connectedAnchor_),
      autoConfigure_(other.autoConfigure_),
      enableCollision_(other.enableCollision_),
      state_(std::make_unique<detail::JointState>()) {}

Joint::~Joint() {
    if (state_->registered && state_->physics) state_->physics->Unregister(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    MarkDirty();
}

void Joint::SetAnchor(Vector3 local) {
    anchor_ = local;
    MarkDirty();
}

void Joint::SetConnectedAnchor(Vector3 local) {
    connectedAnchor_ = local;
    MarkDirty();
}

void Joint::SetAutoConfigureConnectedAnchor(bool v) {
    autoConfigure_ = v;
    MarkDirty();
}

void Joint::SetEnableCollision(bool v) {
    enableCollision_ = v;
    MarkDirty();
}

void Joint::MarkDirty() {
    state_->dirty = true;
}

// Lets the clone map redirect the copied reference, so a cloned pair can be joined to each other.
void Joint::OnCloned(const CloneMap& map) {
    map.Remap(connectedBody_);
}

void Joint::OnEnable() {
    world().Service<Physics>().Register(*this);
}

void Joint::OnDisable() {
    if (state_->physics) state_->physics->Unregister(*this);
}

}  // namespace Engine
