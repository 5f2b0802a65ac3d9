#pragma once
// A quest item knocked away by the destroyer the player's animal carries: it counts once, gets
// a rigid body, is pushed away and disappears three game seconds later.

#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace Quillomb::Game {
class PopupController;
}

namespace Quillomb::Data::Levels {

class QuestDestroyItem : public Engine::Behaviour {
  public:
    /// Impulse of the push, along the way from the item to the destroyer plus 2 m up.
    static constexpr float kPush = 20;

    std::string itemName;
    std::string soundOnCollect;
    Engine::Color popupColor = Engine::Color(1, 1, 1, 1);
    Engine::Ref<Game::PopupController> popupController;
    bool destroyed = false;

    void OnTriggerEnter(Engine::Collider& other) override;

  protected:
    void Start() override;
    void OnDisable() override { StopAllRoutines(); }

  private:
    Engine::Routine HideLater();
};

}  // namespace Quillomb::Data::Levels
