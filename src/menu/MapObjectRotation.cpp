/*
 * Turns a map icon with the player's heading while a camera sees it: becoming visible starts the
 * turning routine, and becoming invisible or being disabled stops it.
 */
#include "menu/MapObjectRotation.h"

#include "engine/core/Transform.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace Quillomb::Game {

void MapObjectRotation::Start() {
    if (auto* game = GameState::instance(); game && game->player)
        player = &game->player->transform();
}

void MapObjectRotation::LookOn(Engine::Quaternion target) {
    transform().SetRotation(target);
}

void MapObjectRotation::OnBecameVisible() {
    // A repeated call while the routine runs must not start a second one beside it.
    if (followCr.IsRunning()) return;
    followCr = StartRoutine(Turn());
}

void MapObjectRotation::OnBecameInvisible() {
    StopRoutine(followCr);
}

void MapObjectRotation::OnDisable() {
    StopAllRoutines();
}

Engine::Routine MapObjectRotation::Turn() {
    co_await Engine::NextFrame{};
    for (;;) {
        // A heading of 90 gives a yaw of 270; without a player the rotation stays as it is.
        if (world().time().timeScale() > 0 && player)
            LookOn(Engine::Quaternion::Euler(-90, player->eulerAngles().y + 180, 0));
        co_await Engine::WaitForSeconds{kInterval};
    }
}

}  // namespace Quillomb::Game
