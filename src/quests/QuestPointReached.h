#pragma once
// A trigger that reports a reached point to the hub when the player's animal enters it.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestPointReached : public Engine::Behaviour {
  public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Quillomb::Data::Levels
