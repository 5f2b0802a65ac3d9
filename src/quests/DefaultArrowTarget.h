#pragma once
// An arrow target with an activity flag of its own (a pick-up clears it when taken).

#include "engine/core/World.h"
#include "quests/IArrowTarget.h"

namespace Quillomb::Data::Levels {

class DefaultArrowTarget : public Engine::Behaviour, public IArrowTarget {
  public:
    float distanceDrawArrow = 7;
    bool isActive = true;

    Engine::Transform& GetTransform() override { return transform(); }
    bool IsActive() const override { return isActive; }
    void SetIsActive(bool value) override { isActive = value; }
    float DistDrawArrow() const override { return distanceDrawArrow; }
};

}  // namespace Quillomb::Data::Levels
