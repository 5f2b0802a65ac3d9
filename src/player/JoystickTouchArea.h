#pragma once
// A touch-sensitive screen area that makes the on-screen joystick appear where the thumb lands:
// a press moves the knob and its background there and measures the drag from that point; the
// release puts both back where they started.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class OnScreenJoystick;
class RectTransform;
}  // namespace Engine

namespace Quillomb::Utils {

class JoystickTouchArea : public Engine::Behaviour,
                          public Engine::IPointerDownHandler,
                          public Engine::IDragHandler,
                          public Engine::IPointerUpHandler {
  public:
    /// Scene-set: the knob (the input service's joystick) and its background.
    Engine::Ref<Engine::OnScreenJoystick> joystick;
    Engine::Ref<Engine::GameObject> backJoystick;
    /// The knob's anchored position on the first frame (canvas units).
    Engine::Vector2 joysticOrigin{0, 0};
    Engine::Ref<Engine::RectTransform> backJoystickRectTransform;
    Engine::Ref<Engine::RectTransform> joystickRectTransform;

    JoystickTouchArea() = default;
    /// A copy keeps the scene references; it takes its rectangles on its first frame.
    JoystickTouchArea(const JoystickTouchArea& other)
        : Behaviour(other), joystick(other.joystick), backJoystick(other.backJoystick) {}
    void OnCloned(const Engine::CloneMap& map) override;

    /// Moves knob and background to the touch and starts the drag from there.
    void OnPointerDown(const Engine::PointerEventData& data) override;
    /// Passes the drag to the joystick.
    void OnDrag(const Engine::PointerEventData& data) override;
    /// Releases the joystick and puts knob and background back at joysticOrigin.
    void OnPointerUp(const Engine::PointerEventData& data) override;

  protected:
    void Start() override;

  private:
    // The joystick's own screen placement on the first frame, restored with the rectangles.
    Engine::Vector2 knobScreenOrigin_, backScreenOrigin_, startScreenOrigin_;
    bool started_ = false;
};

}  // namespace Quillomb::Utils
