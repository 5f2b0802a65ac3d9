/*
 * Passes the hub's point event on as a win; with no counter to reset, Listen just stores the hub
 * and subscribes.
 */
#include "quests/LevelRace.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelRace::Listen(Game::GameState& s) {
    state = &s;
    // The handler captures this, so Unlisten has to run before the goal is destroyed.
    token_ = s.PointReached.Add([this]() { OnPointReached(); });
}

void LevelRace::Unlisten() {
    if (auto* s = state.get()) s->PointReached.Remove(token_);
    token_ = {};
}

std::string LevelRace::GetLevelInfo() const {
    return Localized(state.get(), shortDescriptionLocalizationKey);
}

void LevelRace::OnPointReached() {
    if (auto* s = state.get()) s->LevelFinished();
}

std::string LevelRace::GetLoseMessage() const {
    return Localized(state.get(), loseMessage);
}

}  // namespace Quillomb::Data::Levels
