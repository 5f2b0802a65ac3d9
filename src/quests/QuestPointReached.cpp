/*
 * Reports the player's entry into this trigger to the current GameState; other colliders are
 * ignored, and without a GameState nothing happens.
 */
#include "quests/QuestPointReached.h"

#include "play/GameState.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestPointReached::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (Game::GameState* hub = Game::GameState::instance()) hub->PlayerReachedPoint();
}

}  // namespace Quillomb::Data::Levels
