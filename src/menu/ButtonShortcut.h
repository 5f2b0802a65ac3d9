#pragma once
// A key for an on-screen button: a press of virtual button `inputButton` clicks `button` while
// the button could be pressed by a finger (shown, interactable) and the game runs.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu {

class ButtonShortcut : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> button;
    /// The Input service's virtual button ("Eat", "Take", "Map").
    std::string inputButton;

  protected:
    void Update() override;
};

}  // namespace Quillomb::Menu
