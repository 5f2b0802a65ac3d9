/*
 * Holds an agent's settings and passes everything that involves the mesh to the NavMesh behind
 * nav_. OnEnable registers the agent with the World's NavMesh, and OnDisable or the destructor
 * unregisters it. While nav_ is null, setters still store their values, queries return zero or
 * false, and destination and warp requests fail. Calls that change the agent raise revision_
 * first, even if the value stays the same or the request then fails, so readers may see a new
 * revision without a real change.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/nav/NavFarAgent.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

namespace {
// NaN, infinite and negative values give the fallback: SetSpeed(-3) stores 0, SetRadius(-1) stores
// 0.5.
float NonNegative(float v, float fallback) {
    return std::isfinite(v) && v >= 0 ? v : fallback;
}
}  // namespace

// Defined here, where NavFarAgent.h is included, because the unique_ptr farState_ needs the
// complete type.
NavMeshAgent::NavMeshAgent() = default;

// Copies settings and the stop state only. nav_, index_, the destination and the far state keep
// their defaults, so a copy never unregisters through the original's registration and starts
// without a path.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation),
      carried(other.carried),
      speed_(other.speed_),
      acceleration_(other.acceleration_),
      angularSpeed_(other.angularSpeed_),
      stoppingDistance_(other.stoppingDistance_),
      radius_(other.radius_),
      height_(other.height_),
      areaMask_(other.areaMask_),
      avoidance_(other.avoidance_),
      stopped_(other.stopped_) {}

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->Unregister(*this);
}

#define QUILLOMB_AGENT_SETTER(Name, field, fallback) \
    void NavMeshAgent::Name(float value) {           \
        field = NonNegative(value, fallback);        \
        ++revision_;                                 \
        if (nav_) nav_->ParamsChanged(*this);        \
    }
QUILLOMB_AGENT_SETTER(SetSpeed, speed_, 0)
QUILLOMB_AGENT_SETTER(SetAcceleration, acceleration_, 0)
QUILLOMB_AGENT_SETTER(SetAngularSpeed, angularSpeed_, 0)
QUILLOMB_AGENT_SETTER(SetStoppingDistance, stoppingDistance_, 0)
QUILLOMB_AGENT_SETTER(SetRadius, radius_, 0.5f)
QUILLOMB_AGENT_SETTER(SetHeight, height_, 2)
#undef QUILLOMB_AGENT_SETTER

void NavMeshAgent::SetAreaMask(int mask) {
    areaMask_ = mask;
    ++revision_;
    if (nav_) nav_->ParamsChanged(*this);
}

void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType t) {
    avoidance_ = t;
    ++revision_;
    if (nav_) nav_->ParamsChanged(*this);
}

void NavMeshAgent::SetIsStopped(bool value) {
    ++revision_;
    // With a NavMesh, stopped_ is left for SetStopped to handle; it is written directly only
    // without one.
    if (nav_)
        nav_->SetStopped(*this, value);
    else
        stopped_ = value;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    ++revision_;
    return nav_ && nav_->SetDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    return hasTarget_ ? target_ : position_;
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->RemainingDistance(*this) : 0.0f;
}

Vector3 NavMeshAgent::velocity() const {
    return nav_ ? nav_->Velocity(*this) : Vector3{};
}

Vector3 NavMeshAgent::desiredVelocity() const {
    return nav_ ? nav_->DesiredVelocity(*this) : Vector3{};
}

bool NavMeshAgent::pathPending() const {
    return nav_ && nav_->PathPending(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    ++revision_;
    if (!nav_) return false;
    return nav_->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    ++revision_;
    if (nav_) nav_->ResetPath(*this);
}

void NavMeshAgent::OnEnable() {
    ++revision_;
    world().Service<NavMesh>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    ++revision_;
    if (nav_) nav_->Unregister(*this);
}

}  // namespace Engine
