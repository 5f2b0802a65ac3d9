/*
 * Puts the cart on the player's rigid body whenever it is enabled and hitches the joint to that
 * body, which stays kinematic until the next frame so that physics doesn't move it during the
 * snap.
 */
#include "quests/QuestCart.h"

#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace Quillomb::Data::Levels {

void QuestCart::OnEnable() {
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    Engine::Rigidbody* body = player ? player->GetComponent<Engine::Rigidbody>() : nullptr;
    if (!body) return;
    body->SetIsKinematic(true);
    Engine::Joint* j = joint.get();
    // Turned off first, so that the anchor given below is used rather than one derived from the
    // two bodies' poses.
    if (j) j->SetAutoConfigureConnectedAnchor(false);
    transform().SetPosition(body->transform().position());
    transform().SetRotation(body->transform().rotation());
    if (j) {
        j->SetConnectedAnchor({0, 0.5f, -0.13f});
        j->SetConnectedBody(body);
    }
    StartRoutine(ReleaseBody());
}

Engine::Routine QuestCart::ReleaseBody() {
    co_await Engine::NextFrame{};
    // The player is looked up again because it may have gone during the wait.
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (Engine::Rigidbody* body = player ? player->GetComponent<Engine::Rigidbody>() : nullptr)
        body->SetIsKinematic(false);
}

}  // namespace Quillomb::Data::Levels
