#pragma once
// An arrow target that is active while its scene object is.

#include "engine/core/World.h"
#include "quests/IArrowTarget.h"

namespace Quillomb::Data::Levels {

class ActiveArrowTarget : public Engine::Behaviour, public IArrowTarget {
  public:
    float distanceDrawArrow = 7;

    Engine::Transform& GetTransform() override { return transform(); }
    bool IsActive() const override { return gameObject().activeInHierarchy(); }
    /// Ignored: the object's activity decides.
    void SetIsActive(bool /*value*/) override {}
    float DistDrawArrow() const override { return distanceDrawArrow; }
};

}  // namespace Quillomb::Data::Levels
