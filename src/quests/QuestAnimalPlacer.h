#pragma once
// Quest content that brings an animal of the wildlife along: when enabled it places a copy of
// `animalTemplate` under itself (so that it goes with the quest) that uses the scene's spawner
// and that the arrow points at.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestAnimalPlacer : public Engine::Behaviour {
  public:
    /// An animal template of the pool (outside the quest's own tree).
    Engine::Ref<Engine::GameObject> animalTemplate;
    /// The animal placed, while it lives.
    Engine::Ref<Engine::GameObject> placed;

  protected:
    void OnEnable() override;
};

}  // namespace Quillomb::Data::Levels
