/*
 * Goal texts reach the text service through the hub's world; without a hub they show bare keys.
 */
#include "quests/Level.h"

#include "engine/i18n/TextService.h"
#include "play/GameState.h"

namespace Quillomb::Data::Levels {

std::string Level::Localized(const Game::GameState* state, std::string_view key) {
    if (!state) return std::string(key);
    return state->world().Service<Engine::TextService>().Get(key);
}

}  // namespace Quillomb::Data::Levels
