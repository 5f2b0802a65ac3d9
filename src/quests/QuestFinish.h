#pragma once
// A trigger that wins the quest when the player's animal enters it.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestFinish : public Engine::Behaviour {
  public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Quillomb::Data::Levels
