#include "quests/LevelScoresTime.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelScoresTime::Listen(Game::GameState& s) {
    state = &s;
    currentScores = 0;
    s.StartTimer(time, false);
    token_ = s.LevelScoresChanged.Add([this](int scores) { OnScoresChanged(scores); });
}

void LevelScoresTime::Unlisten() {
    if (auto* s = state.get()) {
        s->LevelScoresChanged.Remove(token_);
        s->StopTimer();
    }
    token_ = {};
}

std::string LevelScoresTime::GetLevelInfo() const {
    return Localized(state.get(), "scores") + ": " + std::to_string(currentScores) + "/" +
           std::to_string(needScores);
}

void LevelScoresTime::OnScoresChanged(int scores) {
    currentScores = scores;
    if (scores >= needScores)
        if (auto* s = state.get()) {
            // Met in time: the countdown must not end the play while the win window is open
            // or after it.
            s->StopTimer();
            s->LevelFinished();
        }
    LevelInfoChanged();
}

}  // namespace Quillomb::Data::Levels
