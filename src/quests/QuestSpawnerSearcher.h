#pragma once
// Makes a bot that quest content places use the scene's spawner, so that it goes back to the
// pool and shows its popups like spawned ones.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestSpawnerSearcher : public Engine::Behaviour {
  protected:
    void OnEnable() override;
};

}  // namespace Quillomb::Data::Levels
