#pragma once
// A cart hitched to the player's animal: when enabled it moves onto the animal's rigid body and
// joins it with its joint.

#include "engine/core/World.h"

namespace Engine {
class Joint;
}

namespace Quillomb::Data::Levels {

class QuestCart : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Joint> joint;

    void OnCloned(const Engine::CloneMap& map) override { map.Remap(joint); }

  protected:
    void OnEnable() override;

  private:
    Engine::Routine ReleaseBody();
};

}  // namespace Quillomb::Data::Levels
