/*
 * Works out each call how far the animal still has to go and which way, then ends by setting
 * reached_, by handing the animal a direction, or by leaving it unmoved. The distance starts as
 * the straight ground distance, and the agent's figures replace it once a path is ready. Only
 * planned_ and plannedGoal_ steer later calls; reached_ and usedMesh_ start afresh each time.
 */
#include "engine/locomotion/AnimalAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/locomotion/Animal.h"
#include "engine/nav/NavMeshAgent.h"

namespace Engine {

namespace {
// Height is ignored: (3, 10, 4) gives 5.
float Flat(Vector3 d) {
    return std::sqrt(d.x * d.x + d.z * d.z);
}
}  // namespace

NavMeshAgent* AnimalAI::agent() const {
    return gameObject().GetComponentInChildren<NavMeshAgent>();
}

void AnimalAI::Steer(Animal& animal) {
    Transform* t = target.get();
    reached_ = false;
    usedMesh_ = false;
    if (!t) {
        planned_ = false;
        return;
    }
    const Vector3 pos = animal.transform().position();
    const Vector3 goal = t->position();
    const float straight = Flat(goal - pos);
    NavMeshAgent* nav = agent();
    const bool useMesh = nav && nav->isActiveAndEnabled() && nav->isOnNavMesh() &&
                         !(animal.isSwimming() && animal.swimWorkaround);
    Vector3 direction = goal - pos;
    float stop = stoppingDistance;
    remaining_ = straight;
    if (useMesh) {
        usedMesh_ = true;
        nav->updatePosition = false;
        nav->updateRotation = false;
        nav->SetSpeed(std::max(animal.runSpeed.total(), animal.trotSpeed.total()));
        // Clearing planned_ here makes the next test ask for a new path from the warped position
        // in this same call.
        if (Flat(nav->nextPosition() - pos) > 0.5f) {
            nav->Warp(pos);
            planned_ = false;
        }
        // The move is measured from the goal last asked for, not from the last frame, so small
        // moves add up: at 0.3 m a call and a repathDistance of 1, the fourth call plans again. A
        // refused destination leaves planned_ false, so the next call retries.
        if (!planned_ || (goal - plannedGoal_).magnitude() > repathDistance || !nav->hasPath()) {
            planned_ = nav->SetDestination(goal);
            plannedGoal_ = goal;
        }
        if (nav->isStopped()) return;
        stop = std::max(stop, nav->stoppingDistance());
        if (planned_ && !nav->pathPending()) remaining_ = std::max(nav->remainingDistance(), 0.0f);
        const Vector3 desired = nav->desiredVelocity();
        // A near-zero desired velocity has no usable heading, so the straight line to the goal
        // stays in force.
        if (Flat(desired) > 0.05f) direction = desired;
        // The path may end short of the target (the target off the mesh): stop at its end.
        if (planned_ && remaining_ <= stop && straight > stop && Flat(desired) <= 0.05f) {
            reached_ = true;
            return;
        }
    } else {
        planned_ = false;
    }
    if (remaining_ <= stop) {
        reached_ = true;
        return;
    }
    animal.SetMoveDirection(direction, 1, remaining_ > runDistance);
}

}  // namespace Engine
