#pragma once
// Two hold-to-rotate buttons turn the menu's preview model while they are held.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class Transform;
}
namespace Quillomb::Utils {
class EventTriggerCallbacks;
}

namespace Quillomb::Menu::Customization {

class CustomizationCharacterRotation : public Engine::Behaviour {
  public:
    enum class Rotate { Clockwise = 0, Conterclockwise = 1 };

    /// Turned about its own up axis: the preview model.
    Engine::Ref<Engine::Transform> rotationObj;
    /// Degrees per physics fixed step, turned every frame while a button is held.
    float rotationSpeed = 90;
    Engine::Ref<Utils::EventTriggerCallbacks> rightButton;
    Engine::Ref<Utils::EventTriggerCallbacks> leftButton;
    /// The running rotation, or none.
    Engine::RoutineHandle StartRotationCr;

    void RotateButtonStateChanged(Utils::EventTriggerCallbacks* button, bool pressed);
    /// Every frame until stopped: turns by rotationSpeed x the fixed step, negative for
    /// Clockwise.
    Engine::Routine StartRotation(Rotate direction);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Stop();
};

}  // namespace Quillomb::Menu::Customization
