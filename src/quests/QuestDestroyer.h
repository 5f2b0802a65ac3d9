#pragma once
// Quest content that rides one metre ahead of the player's animal: what it touches with a tag
// of "Destroyer" knocks quest items away.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestDestroyer : public Engine::Behaviour {
  protected:
    void OnEnable() override;
};

}  // namespace Quillomb::Data::Levels
