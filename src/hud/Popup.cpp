/*
 * Runs a floating text from display to return: Show and ShowXp both go through Begin, which fills
 * in the text and starts FloatAndFade, and that routine ends by releasing the object. Fading goes
 * through the virtual ApplyOpacity, so PopupXp can fade its icon in the same routine.
 */
#include "hud/Popup.h"

#include <algorithm>

#include "engine/pool/ObjectPool.h"
#include "hud/PopupController.h"

namespace Quillomb::Game {

void Popup::OnEnable() {
    if (!textMesh) textMesh = gameObject().GetComponentInChildren<TextMesh>(true);
}

void Popup::Show(PopupController& owner, Engine::Vector3 position, const std::string& text,
                 Engine::Color color, float time, float freezeTime) {
    Begin(owner, position, text, color, time, freezeTime);
}

void Popup::Begin(PopupController& owner, Engine::Vector3 position, const std::string& text,
                  Engine::Color color, float time, float freezeTime) {
    controller = &owner;
    // Activating comes first so that OnEnable can find textMesh before the colour and text are
    // written.
    gameObject().SetActive(true);
    transform().SetPosition(position);
    if (textMesh) {
        textMesh->color = color;
        textMesh->text = text;
    }
    StartRoutine(FloatAndFade(color, time, freezeTime));
}

void Popup::ApplyOpacity(Engine::Color color, float opacity) {
    if (!textMesh) return;
    color.a = opacity;
    textMesh->color = color;
}

// The controller must also drop the popup from its list, so the pool is called directly only when
// there is no controller.
void Popup::ReleaseSelf() {
    if (controller)
        controller->Release(gameObject());
    else
        world().Service<Engine::ObjectPool>().Release(gameObject());
}

Engine::Routine Popup::FloatAndFade(Engine::Color color, float time, float freezeTime) {
    float t = 0;
    for (;;) {
        if (t >= time + freezeTime) {
            ReleaseSelf();
            co_return;
        }
        if (controller && controller->gameCamera)
            transform().SetRotation(controller->gameCamera->rotation());  // text faces the view
        const float dt = world().time().deltaTime();
        t += dt;
        if (t > freezeTime) {
            transform().Translate(transform().up() * (speed * dt));
            // With time 2 and no freeze, t = 0.5 gives ratio 0.25 and opacity 0.75. The result
            // replaces the colour's own alpha.
            const float ratio = t / time;
            ApplyOpacity(color, ratio < 0 ? 1.0f : 1.0f - std::min(ratio, 1.0f));
        }
        co_await Engine::NextFrame{};
    }
}

void PopupXp::ShowXp(PopupController& owner, Engine::Vector3 position, const std::string& text,
                     float time, float freezeTime) {
    Begin(owner, position, text, xpColor, time, freezeTime);
}

void PopupXp::ApplyOpacity(Engine::Color color, float opacity) {
    Popup::ApplyOpacity(color, opacity);
    // The icon takes only the opacity; its tint is white whatever the text colour.
    if (spriteRenderer) spriteRenderer->color = Engine::Color(1, 1, 1, opacity);
}

}  // namespace Quillomb::Game
