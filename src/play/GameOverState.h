#pragma once
// The game-over screen: shown once per play when the player dies, with time paused; its buttons
// go to the main menu or restart the play, each after an interstitial when one is offered.

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Data::Levels {
class SceneLoader;
}

namespace Quillomb::Game {

class GameState;
class GameTimeController;

class GameOverState : public Engine::Behaviour {
  public:
    Engine::Ref<GameState> game;
    Engine::Ref<Engine::Button> menuButton;
    Engine::Ref<Engine::Button> restartButton;
    Engine::Ref<Data::Levels::SceneLoader> sceneLoader;
    Engine::Ref<Engine::GameObject> gameOverScreen;
    Engine::Ref<GameTimeController> gameTime;

    bool IsActive() const { return active; }

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    void OnDead();
    void LeaveTo(const char* sceneName);
    bool active = false;
    Engine::Ref<GameState> subscribed_;
};

}  // namespace Quillomb::Game
