#pragma once
// Hands the player's controls between the player's animal and the robot (the alternate
// character). While the animal stands within `range` metres of the robot the button shows
// "RobotControl"; pressing it switches the animal's input off, the robot's PlayerInput on and
// the camera onto the robot, and the button then shows "RobotLeave" wherever the robot goes.
// Pressing it again (or the robot's or the animal's end: destroyed, the robot fallen, or the
// animal dead) gives the controls back to the animal and leaves the robot where it is. A fallen
// robot is not offered until it has got up.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AnimalInput;
class Button;
class Text;
class ThirdPersonCamera;
class Transform;
}  // namespace Engine
namespace Quillomb::Game {
class Character;
class Player;
class PlayerInput;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

class RobotControl : public Engine::Behaviour {
  public:
    static constexpr const char* kTakeKey = "RobotControl";
    static constexpr const char* kLeaveKey = "RobotLeave";

    Engine::Ref<Game::Character> robot;
    Engine::Ref<Game::PlayerInput> robotInput;
    Engine::Ref<Game::Player> player;
    Engine::Ref<Engine::ThirdPersonCamera> camera;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Text> label;
    /// Metres (on the ground plane) from the animal to the robot within which it can be taken.
    float range = 3;

    /// Whether the robot has the controls.
    bool controlling() const { return controlling_; }
    /// Gives the controls to the robot (refused when out of range or either is missing).
    bool Take();
    /// Gives the controls back to the animal.
    void Leave();

  protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Toggle();
    bool InRange() const;
    Engine::AnimalInput* AnimalInputOf() const;
    void Show(bool visible, const char* key);

    bool controlling_ = false;
};

}  // namespace Quillomb::Content
