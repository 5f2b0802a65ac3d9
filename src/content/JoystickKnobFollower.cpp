/*
 * Moves the knob's rectangle to the joystick's knob position after the frame's updates. The
 * position is in screen pixels, so the canvas converts it to its own units first. When the
 * joystick is not dragged, or a reference is gone, the knob is left alone.
 */
#include "content/JoystickKnobFollower.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Content {

// Points a clone at the joystick and canvas copied with it, so it does not follow the original's.
void JoystickKnobFollower::OnCloned(const Engine::CloneMap& map) {
    map.Remap(joystick);
    map.Remap(canvas);
}

void JoystickKnobFollower::LateUpdate() {
    Engine::OnScreenJoystick* stick = joystick.get();
    Engine::Canvas* on = canvas.get();
    Engine::RectTransform* rect = GetComponent<Engine::RectTransform>();
    // Released, the touch area has put the knob back already.
    if (!stick || !on || !rect || !stick->dragging()) return;
    const auto& app = world().Service<Engine::Application>();
    // Read anew each frame, so a resized or rotated screen is followed.
    const Engine::Vector2 screen{static_cast<float>(app.screenWidth()),
                                 static_cast<float>(app.screenHeight())};
    rect->SetCanvasPosition(on->ScreenToCanvas(stick->knobPosition, screen),
                            on->CanvasSize(screen));
}

}  // namespace Quillomb::Content
