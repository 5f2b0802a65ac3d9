/*
 * Mirrors the score the hub reports and tests each report against needScores.
 */
#include "quests/LevelScores.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelScores::Listen(Game::GameState& s) {
    state = &s;
    currentScores = 0;
    token_ = s.LevelScoresChanged.Add([this](int scores) { OnScoresChanged(scores); });
}

void LevelScores::Unlisten() {
    if (auto* s = state.get()) s->LevelScoresChanged.Remove(token_);
    token_ = {};
}

std::string LevelScores::GetLevelInfo() const {
    return Localized(state.get(), "scores") + ": " + std::to_string(currentScores) + "/" +
           std::to_string(needScores);
}

void LevelScores::OnScoresChanged(int scores) {
    // The event carries the total, so it is assigned, not added: 480 then 510 gives 510, and with
    // needScores 500 the second report wins.
    currentScores = scores;
    if (scores >= needScores)
        if (auto* s = state.get()) s->LevelFinished();
    LevelInfoChanged();
}

}  // namespace Quillomb::Data::Levels
