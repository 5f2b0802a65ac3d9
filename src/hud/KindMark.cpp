/*
 * Visibility comes from the bot's health event, size and mesh from a check in LateUpdate. Start
 * makes the first Refresh itself, so a mark over a dead bot is hidden at once.
 */
#include "hud/KindMark.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "settings/AccessSettings.h"
#include "wildlife/AnimalBotBase.h"

namespace Quillomb::Game {

void KindMark::Start() {
    if (Engine::Transform* parent = transform().parent())
        bot = parent->gameObject().GetComponent<AnimalBotBase>();
    if (AnimalBotBase* b = bot.get()) b->HealthChanged.Add(this, &KindMark::Refresh);
    Refresh();
}

void KindMark::Refresh() {
    AnimalBotBase* b = bot.get();
    if (!b) return;
    const bool alive = b->CurrHealth() > 0;
    if (gameObject().activeSelf() != alive) gameObject().SetActive(alive);
}

void KindMark::LateUpdate() {
    float scale = 1;
    if (Engine::Camera* camera = Engine::Camera::main(world()); camera && nearDistance > 0) {
        const float d = (camera->transform().position() - transform().position()).magnitude();
        // With the defaults 10 and 60, a distance of 5 gives scale 1, 25 gives 2.5 and 100 gives
        // 6. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        scale = std::clamp(d, nearDistance, std::max(farDistance, nearDistance)) / nearDistance;
    }
    transform().SetLocalScale({scale, scale, scale});
    if (Engine::MeshRenderer* r = shape.get()) {
        const bool safe = Menu::Settings::AccessSettings::RedGreenSafe(world());
        // Read again each frame, so a changed setting shows without an event. Without a `safeMesh`
        // the normal mesh stays.
        const Engine::MeshPtr& want = safe && safeMesh ? safeMesh : mesh;
        if (want && r->mesh != want) r->mesh = want;
    }
}

void KindMark::OnDestroy() {
    if (AnimalBotBase* b = bot.get()) b->HealthChanged.Remove(this, &KindMark::Refresh);
}

void KindMark::OnCloned(const Engine::CloneMap& map) {
    map.Remap(shape);
    map.Remap(bot);
}

}  // namespace Quillomb::Game
