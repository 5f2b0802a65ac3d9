#pragma once
// An energy refill: the player's animal walking in gets its full energy back, once.

#include "engine/core/World.h"

namespace Quillomb::Game {
class PopupController;
}

namespace Quillomb::Data::Levels {

class RestoreEnergy : public Engine::Behaviour {
  public:
    static constexpr const char* PLAYER_TAG = "Player";

    /// Found on the first frame.
    Engine::Ref<Game::PopupController> popup;

    void OnTriggerEnter(Engine::Collider& other) override;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Data::Levels
