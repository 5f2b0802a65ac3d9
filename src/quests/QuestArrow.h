#pragma once
// The guiding arrow: while a quest runs it turns every frame toward the nearest active target of
// the quest's content, chooses that target again every 1.2 game seconds, and hides while the
// target is within the target's drawing distance. With no active target left it hides and stops.

#include <vector>

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class IArrowTarget;

class QuestArrow : public Engine::Behaviour {
  public:
    /// Game seconds between two choices of the target.
    static constexpr float kRetargetSeconds = 1.2f;

    /// The arrow's scene object.
    Engine::Ref<Engine::Transform> arrowTransform;
    /// The running quest's targets (components of the quest copies).
    std::vector<Engine::Ref<Engine::Component>> targets;
    Engine::Ref<Engine::Transform> currentTarget;
    bool hasTargets = false;

    /// Collects the targets of `quest` (the quest copies; only those active now) and starts
    /// pointing when one is active.
    void Enable(const std::vector<Engine::Ref<Engine::GameObject>>& quest);
    /// Stops both routines and hides the arrow.
    void Disable();
    /// The nearest active target's transform (the first of equals), or null; shows the arrow
    /// when that target is farther than its drawing distance and hides it otherwise.
    Engine::Transform* CalculateTarget();

    bool Pointing() const { return pointOnTargetCr.IsRunning(); }

  protected:
    void OnDisable() override;

  private:
    Engine::Routine PointOnTarget();
    Engine::Routine RecalculateTarget();
    void ShowArrow(bool show);

    Engine::RoutineHandle pointOnTargetCr;
    Engine::RoutineHandle recalculateTargetCr;
};

}  // namespace Quillomb::Data::Levels
