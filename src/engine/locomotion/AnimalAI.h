#pragma once
// The path-following AI of an animal: steers the Animal on the same object towards a target
// transform and stops near it. It runs inside the Animal's Update, after the input component,
// while it is enabled and has a target.
//
// Over the navigation mesh: when a NavMeshAgent is on the object or its children, is enabled
// and on the mesh, and the animal is not swimming with its swim-workaround flag set, the AI
// uses the agent as its path planner. It takes over the agent's transform updates
// (updatePosition and updateRotation off), sets the agent's destination to the target (again
// whenever the target moved `repathDistance`), keeps the agent within 0.5 m of the animal
// (warping it back when the animal moved elsewhere) and steers along the agent's desired
// velocity. A stopped agent holds the animal. Elsewhere it steers straight at the target.
// It stops within max(stoppingDistance, the agent's stopping distance) of the target and runs
// (the controller's "Shift" gait) while farther than `runDistance`.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Animal;
class NavMeshAgent;
class Transform;

class AnimalAI : public Component {
  public:
    /// Where the animal goes; empty leaves the animal to its input.
    Ref<Transform> target;
    /// Metres from the target at which it stops.
    float stoppingDistance = 1.5f;
    /// Metres from the target beyond which it runs.
    float runDistance = 12;
    /// Metres the target must move before the path is planned again.
    float repathDistance = 1;

    void SetTarget(Transform* t) { target = t; }
    /// The target, or nullptr. Transient.
    Transform* GetTarget() const { return target.get(); }
    /// True when the last step found the animal within its stopping distance.
    bool targetReached() const { return reached_; }
    /// Metres left to the target at the last step (along the path when planned).
    float remainingDistance() const { return remaining_; }
    /// True when the last step followed the navigation mesh.
    bool usingNavMesh() const { return usedMesh_; }
    /// The agent used as planner (the first on the object or its children), or nullptr.
    NavMeshAgent* agent() const;

    /// Called by the Animal's Update: steers `animal` for this frame.
    void Steer(Animal& animal);

  private:
    bool reached_ = false, usedMesh_ = false, planned_ = false;
    float remaining_ = 0;
    Vector3 plannedGoal_;
};

}  // namespace Engine
