/*
 * Counts coins between Listen and Unlisten; Listen must not run twice in a row, since token_
 * remembers a single subscription.
 */
#include "quests/LevelCollectCoins.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelCollectCoins::Listen(Game::GameState& s) {
    state = &s;
    currentCoins = 0;
    token_ = s.CoinPicked.Add([this]() { OnCoinPicked(); });
}

void LevelCollectCoins::Unlisten() {
    if (auto* s = state.get()) s->CoinPicked.Remove(token_);
    token_ = {};
}

std::string LevelCollectCoins::GetLevelInfo() const {
    return Localized(state.get(), "coins") + ": " + std::to_string(currentCoins) + "/" +
           std::to_string(needCoins);
}

void LevelCollectCoins::OnCoinPicked() {
    currentCoins += 1;
    // With needCoins 10 the tenth coin wins; the win is reported before InfoChanged announces
    // 10/10.
    if (currentCoins >= needCoins)
        if (auto* s = state.get()) s->LevelFinished();
    LevelInfoChanged();
}

}  // namespace Quillomb::Data::Levels
