/*
 * Turns pointer presses into alpha tweens on the object's canvas group, which Start adds when
 * there is none.
 */
#include "ads/ButtonTransparency.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void ButtonTransparency::Start() {
    button = GetComponent<Engine::Button>();
    canvasGroup = GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &gameObject().AddComponent<Engine::CanvasGroup>();
    canvasGroup->alpha = 1;
    OnPointerUp();
}

void ButtonTransparency::OnPointerDown() {
    FadeTo(pressedAlpha);
}

void ButtonTransparency::OnPointerUp() {
    FadeTo(notPressedAlpha);
}

void ButtonTransparency::FadeTo(float alpha) {
    Engine::CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    auto& tweens = world().Service<Engine::Tweens>();
    // Ends the fade still running, so a quick press and release does not leave two tweens writing
    // the same alpha.
    tweens.Kill(*group);
    // Menus fade while the game is paused too.
    tweens.FadeTo(*group, alpha, fadeDuration).SetUpdate(true);
}
