#pragma once
// Keeps the player's animal from moving or falling while the game is paused: the locomotion
// controller is switched off on pause and on again on resume.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animal;
}
namespace Quillomb::Game {
class GameTimeController;
}

class PlayerFixAnimalFall : public Engine::Behaviour {
  public:
    /// Scene-set: the controller to switch and the time controller whose pause it follows.
    Engine::Ref<Engine::Animal> animal;
    Engine::Ref<Quillomb::Game::GameTimeController> timeController;

    PlayerFixAnimalFall() = default;
    /// A copy keeps both references; it subscribes on its own creation.
    PlayerFixAnimalFall(const PlayerFixAnimalFall& other)
        : Behaviour(other), animal(other.animal), timeController(other.timeController) {}

    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnPause();
    void OnResume();

    // The controller subscribed to, so that the same one is left on destruction.
    Engine::Ref<Quillomb::Game::GameTimeController> subscribed_;
};
