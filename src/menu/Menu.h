#pragma once
// The main menu: the play button loads the play scene, the settings button opens the settings
// panel and its close button hides it. The quit button ends the game (it is shown on desktop
// platforms only: phones and browsers have their own way out).

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Data::Levels {
class SceneLoader;
}

namespace Quillomb::Menu {

class Menu : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> playButton;
    Engine::Ref<Engine::GameObject> settingsObject;
    Engine::Ref<Engine::Button> settings;
    Engine::Ref<Engine::Button> closeSettings;
    Engine::Ref<Data::Levels::SceneLoader> loader;
    Engine::Ref<Engine::Button> quitButton;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Menu
