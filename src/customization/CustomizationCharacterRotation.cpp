/*
 * Turns a model for as long as a button is held. Both buttons report to one handler, which starts
 * a routine on a press and ends it on a release; the stored handle lets at most one such routine
 * run.
 */
#include "customization/CustomizationCharacterRotation.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "utils/EventTriggerCallbacks.h"

namespace Quillomb::Menu::Customization {

void CustomizationCharacterRotation::Start() {
    for (auto* button : {rightButton.get(), leftButton.get()})
        if (button)
            button->Pressed.Add(this, &CustomizationCharacterRotation::RotateButtonStateChanged);
}

void CustomizationCharacterRotation::OnDestroy() {
    for (auto* button : {rightButton.get(), leftButton.get()})
        if (button)
            button->Pressed.Remove(this, &CustomizationCharacterRotation::RotateButtonStateChanged);
}

void CustomizationCharacterRotation::Stop() {
    if (StartRotationCr) StopRoutine(StartRotationCr);
    StartRotationCr = {};
}

void CustomizationCharacterRotation::RotateButtonStateChanged(Utils::EventTriggerCallbacks* button,
                                                              bool pressed) {
    // A release of either button ends the turn, whichever one started it.
    if (!pressed) {
        Stop();
        return;
    }
    if (button && button == rightButton.get()) {
        // Ends the running turn first; otherwise two opposite routines would cancel out and the
        // older one's handle would be lost.
        Stop();
        StartRotationCr = StartRoutine(StartRotation(Rotate::Conterclockwise));
    } else if (button && button == leftButton.get()) {
        Stop();
        StartRotationCr = StartRoutine(StartRotation(Rotate::Clockwise));
    }
}

Engine::Routine CustomizationCharacterRotation::StartRotation(Rotate direction) {
    for (;;) {
        // Fetched anew each frame, so a missing model only pauses the turning.
        if (Engine::Transform* t = rotationObj.get()) {
            // The fixed step is a setting: a paused game (time scale 0) still turns the preview.
            const float step = rotationSpeed * world().time().fixedDeltaTime();
            // At speed 90 and a fixed step of 0.02 s this is 1.8 degrees per frame.
            t->Rotate({0, direction == Rotate::Clockwise ? -step : step, 0});
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Quillomb::Menu::Customization
