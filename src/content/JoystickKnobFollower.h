#pragma once
// Draws the on-screen joystick's knob where the joystick has it while it is dragged (within its
// radius of where the thumb landed), so that the thumb sees how far it pushes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Canvas;
class OnScreenJoystick;
}  // namespace Engine

namespace Quillomb::Content {

class JoystickKnobFollower : public Engine::Behaviour {
  public:
    /// Scene-set: the joystick (on this object, the knob) and the canvas it is drawn on.
    Engine::Ref<Engine::OnScreenJoystick> joystick;
    Engine::Ref<Engine::Canvas> canvas;

    JoystickKnobFollower() = default;
    JoystickKnobFollower(const JoystickKnobFollower& other)
        : Behaviour(other), joystick(other.joystick), canvas(other.canvas) {}
    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void LateUpdate() override;
};

}  // namespace Quillomb::Content
