/*
 * Keeps a map icon over its target: enabling starts an endless routine that copies the target's
 * place and heading, and cloning redirects the target reference to the copy's own.
 */
#include "menu/MapObject.h"

#include "engine/core/Transform.h"

namespace Quillomb::Game {

void MapObject::Follow() {
    if (!target) return;
    const Engine::Vector3 p = target->position();
    transform().SetPosition({p.x, p.y + kHeight, p.z});
    // Pitch and roll are dropped, so a target on a slope leaves the icon level.
    transform().SetRotation(Engine::Quaternion::Euler(0, target->eulerAngles().y, 0));
}

void MapObject::OnCloned(const Engine::CloneMap& map) {
    map.Remap(target);
}

void MapObject::OnEnable() {
    StartRoutine(FollowRoutine());
}

Engine::Routine MapObject::FollowRoutine() {
    for (;;) {
        Follow();
        co_await Engine::WaitForSecondsRealtime{kInterval};
    }
}

}  // namespace Quillomb::Game
