/*
 * Attaches itself to the player when enabled; without a player it stays where it is.
 */
#include "quests/QuestDestroyer.h"

#include "play/GameState.h"
#include "player/Player.h"

namespace Quillomb::Data::Levels {

void QuestDestroyer::OnEnable() {
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return;
    // False keeps the local pose instead of the world pose, so the offset below is measured in the
    // player's own axes.
    transform().SetParent(&player->transform(), false);
    transform().SetLocalPosition({0, 0, 1});
}

}  // namespace Quillomb::Data::Levels
