#pragma once
// The main menu: the play button loads the play scene, the settings button opens the settings
// panel and its close button hides it.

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

  protected:
    void Start() override;
};

}  // namespace Quillomb::Menu
