/*
 * Start finds the bot on the parent object and adds Refresh to its health event; from then on each
 * event rescales the pivot and shows or hides the bar, while Update only turns it.
 */
#include "hud/HealthBar.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "wildlife/AnimalBotBase.h"

namespace Quillomb::Game {

void HealthBar::Start() {
    if (Engine::Transform* parent = transform().parent())
        animal = parent->gameObject().GetComponent<AnimalBotBase>();
    if (AnimalBotBase* bot = animal.get()) bot->HealthChanged.Add(this, &HealthBar::Refresh);
    if (Engine::Camera* camera = Engine::Camera::main(world())) mainCameraTr = &camera->transform();
}

void HealthBar::Refresh() {
    AnimalBotBase* bot = animal.get();
    if (!bot || !pivotTransform) return;
    const float max = bot->MaxHealth();
    // Health 30 of 120 gives a width of 0.25, and 150 of 120 is cut to 1.
    float r = max > 0 ? bot->CurrHealth() / max : 0.0f;
    r = r > 0 ? std::min(r, 1.0f) : 0.0f;  // NaN reads as empty
    pivotTransform->SetLocalScale({r, 1, 1});
    // A carcass shows no bar; the bot's next life fills it and shows it again.
    const bool alive = bot->CurrHealth() > 0;
    if (gameObject().activeSelf() != alive) gameObject().SetActive(alive);
}

void HealthBar::Update() {
    if (lookOnCamera && mainCameraTr) transform().LookAt(mainCameraTr->position());
}

void HealthBar::OnCloned(const Engine::CloneMap& map) {
    map.Remap(pivotTransform);
    map.Remap(animal);
}

// The handler is removed here and not on disable, because Refresh deactivates this very object and
// must still hear the event that shows it again.
void HealthBar::OnDestroy() {
    if (AnimalBotBase* bot = animal.get()) bot->HealthChanged.Remove(this, &HealthBar::Refresh);
}

}  // namespace Quillomb::Game
