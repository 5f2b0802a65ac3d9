/*
 * Shows the mark by the bot's health event and, in LateUpdate, sets its size from the camera
 * distance, the wind-up pulse and the mesh for the current state and palette. The health handler
 * stays attached while the object is inactive, so that a revived bot can bring the mark back.
 */
#include "hud/ThreatMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "settings/AccessSettings.h"
#include "wildlife/AnimalBot.h"

namespace Quillomb::Game {

void ThreatMarker::Start() {
    if (Engine::Transform* parent = transform().parent())
        bot = parent->gameObject().GetComponent<AnimalBot>();
    if (AnimalBot* b = bot.get()) b->HealthChanged.Add(this, &ThreatMarker::Refresh);
    Refresh();
}

void ThreatMarker::Refresh() {
    AnimalBot* b = bot.get();
    if (!b) return;
    // A carcass shows no mark; the bot's next life shows it again.
    const bool alive = b->CurrHealth() > 0;
    if (gameObject().activeSelf() != alive) gameObject().SetActive(alive);
}

// With the defaults 10 and 60, 5 metres give 1, 25 give 2.5 and 100 give 6. A `nearDistance` of
// zero or less turns the growth off and avoids dividing by it.
float ThreatMarker::ScaleFor(float distance) const {
    if (nearDistance <= 0) return 1;
    return std::clamp(distance, nearDistance, std::max(farDistance, nearDistance)) / nearDistance;
}

void ThreatMarker::LateUpdate() {
    AnimalBot* b = bot.get();
    if (!b) return;
    float scale = 1;
    if (Engine::Camera* camera = Engine::Camera::main(world()))
        scale = ScaleFor((camera->transform().position() - transform().position()).magnitude());
    const bool windingUp = b->IsWindingUp();
    if (windingUp) {
        pulse_ += world().time().deltaTime() * pulseRate;
        // `pulse_` counts whole cycles, so the factor swings between 1.10 and 1.60 around 1.35.
        // Clearing it when the wind-up ends makes the next one start from the middle of the swing.
        scale *= 1.35f + 0.25f * std::sin(pulse_ * 6.2831853f);
    } else {
        pulse_ = 0;
    }
    transform().SetLocalScale({scale, scale, scale});
    if (Engine::MeshRenderer* r = shape.get()) {
        const bool safe = Menu::Settings::AccessSettings::RedGreenSafe(world());
        // Each look falls back on its own: a missing safe mesh gives the normal one, and a missing
        // wind-up mesh gives the calm one, leaving only the pulse as the sign.
        const Engine::MeshPtr& calm = safe && safeCalmMesh ? safeCalmMesh : calmMesh;
        const Engine::MeshPtr& windUp = safe && safeWindUpMesh ? safeWindUpMesh : windUpMesh;
        const Engine::MeshPtr& want = windingUp && windUp ? windUp : calm;
        if (want && r->mesh != want) r->mesh = want;
    }
}

void ThreatMarker::OnCloned(const Engine::CloneMap& map) {
    map.Remap(shape);
    map.Remap(bot);
}

void ThreatMarker::OnDestroy() {
    if (AnimalBot* b = bot.get()) b->HealthChanged.Remove(this, &ThreatMarker::Refresh);
}

}  // namespace Quillomb::Game
