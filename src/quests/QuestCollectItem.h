#pragma once
// A quest item picked up by the player's animal walking into it: "+1" pops up, the hub hears of
// the item by name, a sound plays, and the item (and its arrow target) is gone.

#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace Quillomb::Game {
class PopupController;
}

namespace Quillomb::Data::Levels {

class QuestCollectItem : public Engine::Behaviour {
  public:
    std::string itemName;
    /// Sound name played on pick-up.
    std::string soundOnCollect;
    Engine::Color popupColor = Engine::Color(1, 1, 1, 1);
    /// Found on the first frame.
    Engine::Ref<Game::PopupController> popupController;

    void OnTriggerEnter(Engine::Collider& other) override;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Data::Levels
