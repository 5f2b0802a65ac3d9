/*
 * One point report wins outright, so there is no progress to keep and the goal text carries no
 * count.
 */
#include "quests/LevelReachPoint.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelReachPoint::Listen(Game::GameState& s) {
    state = &s;
    token_ = s.PointReached.Add([this]() { OnPointReached(); });
}

void LevelReachPoint::Unlisten() {
    // Needs the hub stored by Listen; without one, only the token is cleared.
    if (auto* s = state.get()) s->PointReached.Remove(token_);
    token_ = {};
}

std::string LevelReachPoint::GetLevelInfo() const {
    return Localized(state.get(), shortDescriptionLocalizationKey);
}

void LevelReachPoint::OnPointReached() {
    if (auto* s = state.get()) s->LevelFinished();
}

}  // namespace Quillomb::Data::Levels
