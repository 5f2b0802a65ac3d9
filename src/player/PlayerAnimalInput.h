#pragma once
// The input component of the player's animal: the locomotion controller's input with the
// game's two steps, run in its input step after the reading and before the animal moves:
//   1. GetHorzontalAndVerticalAxisInput: h and v again, 0 while paused, reshaped on phones;
//   2. MobileInputModification: sprint only while the player has energy above 2 (reported to
//      Player so that it drains), and softer steering while sprinting or running forward.

#include "engine/core/Ref.h"
#include "engine/locomotion/AnimalInput.h"

namespace Engine {
class Animal;
}

namespace Quillomb::Game {

class Player;

class PlayerAnimalInput : public Engine::AnimalInput {
  public:
    /// The name of the sprint row.
    static constexpr const char* kShiftRow = "Shift";
    /// Sprinting needs more energy than this.
    static constexpr float kSprintEnergy = 2.0f;

    /// The Player and the controller on the same object (taken on creation).
    Engine::Ref<Player> player;
    Engine::Ref<Engine::Animal> animal;
    /// Phone or tablet controls; copied from the platform on the first frame.
    bool isMobile = false;

    PlayerAnimalInput() = default;
    /// A copy keeps the settings and rows; it takes its own player and animal on creation.
    PlayerAnimalInput(const PlayerAnimalInput& other) : AnimalInput(other) {}

    /// The "Shift" row (the sprint input), or nullptr. Transient.
    Engine::AnimalInputRow* Shift() { return FindInput(kShiftRow); }

    /// Step 1: h and v from the raw axes; 0 and 0 at a time scale of 0 or less; on phones then
    /// TweakMobileInput.
    void GetHorzontalAndVerticalAxisInput();
    /// Step 2: sprint and steering (see the header comment).
    void MobileInputModification();
    /// The phone stick's shape, in place: turning on the spot, a dead zone of 0.2 and softer
    /// hard turns while moving.
    static void TweakMobileInput(float& h, float& v);

  protected:
    void Awake() override;
    void Start() override;
    void OnInputStep() override;

  private:
    // The sprint key's state a frame ago, and whether a toggled sprint is on.
    bool sprintHeld_ = false, sprintToggled_ = false;
};

}  // namespace Quillomb::Game
