/*
 * Tells the hub that the level is finished each time a player-tagged collider enters.
 */
#include "quests/QuestFinish.h"

#include "play/GameState.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestFinish::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (Game::GameState* hub = Game::GameState::instance()) hub->LevelFinished();
}

}  // namespace Quillomb::Data::Levels
