/*
 * Checks its target on each update and does nothing once that is active, so the switch itself must
 * sit on an active object outside the hidden target.
 */
#include "content/ShowOnTouch.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace Quillomb::Content {

void ShowOnTouch::OnCloned(const Engine::CloneMap& map) {
    map.Remap(target);
}

void ShowOnTouch::Update() {
    Engine::GameObject* shown = target.get();
    if (!shown || shown->activeSelf()) return;
    if (world().Service<Engine::Application>().isMobilePlatform() ||
        world().Service<Engine::Input>().touchCount() > 0)
        shown->SetActive(true);
}

}  // namespace Quillomb::Content
