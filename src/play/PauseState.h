#pragma once
// The pause screen of the play scene: opens over play with time stopped, continues play, goes
// back to the main menu, and shows the settings panel. The back key (Menu::BackKey) presses the
// pause button during play and the panel's and screen's own buttons to close them.

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Data::Levels {
class SceneLoader;
}

namespace Quillomb::Game {

class GameTimeController;

class PauseState : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> openPauseMenuButton;
    Engine::Ref<Engine::Button> menuButton;
    Engine::Ref<Engine::Button> continueButton;
    Engine::Ref<Engine::Button> continueButton2;
    Engine::Ref<Data::Levels::SceneLoader> sceneLoader;
    Engine::Ref<Engine::GameObject> gamePauseScreen;
    Engine::Ref<GameTimeController> timeController;
    Engine::Ref<Engine::Button> settingsButton;
    Engine::Ref<Engine::Button> settingsButtonClose;
    Engine::Ref<Engine::GameObject> settings;

  protected:
    void Awake() override;

  private:
    void OpenPause();
    void Continue();
    void GoToMenu();
};

}  // namespace Quillomb::Game
