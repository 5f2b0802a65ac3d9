/*
 * Start records two sets of resting positions, the knob's canvas anchor and the joystick's own
 * screen positions, because a press overwrites both. OnPointerDown moves both sets to the touch,
 * OnDrag only forwards to the joystick, and OnPointerUp lets the joystick finish before the
 * recorded values are written back.
 */
#include "player/JoystickTouchArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Utils {

void JoystickTouchArea::OnCloned(const Engine::CloneMap& map) {
    map.Remap(joystick);
    map.Remap(backJoystick);
}

void JoystickTouchArea::Start() {
    if (Engine::GameObject* back = backJoystick.get())
        backJoystickRectTransform = back->GetComponent<Engine::RectTransform>();
    if (Engine::OnScreenJoystick* stick = joystick.get()) {
        joystickRectTransform = stick->GetComponent<Engine::RectTransform>();
        knobScreenOrigin_ = stick->knobPosition;
        backScreenOrigin_ = stick->backgroundPosition;
        startScreenOrigin_ = stick->startPosition();
    } else {
        world().log().Warning("JoystickTouchArea: no joystick on " + gameObject().name);
    }
    if (Engine::RectTransform* knob = joystickRectTransform.get())
        joysticOrigin = knob->anchoredPosition;
    // Until this is set the screen origins hold nothing measured, so OnPointerUp skips restoring
    // them.
    started_ = true;
}

void JoystickTouchArea::OnPointerDown(const Engine::PointerEventData& data) {
    Engine::OnScreenJoystick* stick = joystick.get();
    if (!stick) return;
    if (Engine::RectTransform* knob = joystickRectTransform.get())
        knob->SetCanvasPosition(data.canvasPosition, data.canvasSize);
    if (Engine::RectTransform* back = backJoystickRectTransform.get())
        back->SetCanvasPosition(data.canvasPosition, data.canvasSize);
    // The rectangles above take canvas coordinates, while the joystick keeps its own screen
    // positions. Both have to move, or the picture and the point the drag is measured from would
    // part.
    stick->knobPosition = data.position;
    stick->backgroundPosition = data.position;
    stick->SetStartPosition(data.position);
}

void JoystickTouchArea::OnDrag(const Engine::PointerEventData& data) {
    if (Engine::OnScreenJoystick* stick = joystick.get()) stick->OnDrag(data);
}

void JoystickTouchArea::OnPointerUp(const Engine::PointerEventData& data) {
    Engine::OnScreenJoystick* stick = joystick.get();
    if (!stick) return;
    // Comes before the restore so that the recorded positions are the last ones written.
    stick->OnPointerUp(data);
    if (Engine::RectTransform* knob = joystickRectTransform.get())
        knob->anchoredPosition = joysticOrigin;
    if (Engine::RectTransform* back = backJoystickRectTransform.get())
        back->anchoredPosition = joysticOrigin;
    if (started_) {
        stick->SetStartPosition(startScreenOrigin_);
        stick->knobPosition = knobScreenOrigin_;
        stick->backgroundPosition = backScreenOrigin_;
    }
}

}  // namespace Quillomb::Utils
