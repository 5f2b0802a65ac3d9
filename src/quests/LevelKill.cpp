/*
 * Between Listen and Unlisten each kill report may raise the count, then refreshes the goal text
 * and tests for the win.
 */
#include "quests/LevelKill.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelKill::Listen(Game::GameState& s) {
    state = &s;
    kills = 0;
    token_ = s.BotKill.Add([this](const std::string& name) { OnBotKill(name); });
}

void LevelKill::Unlisten() {
    if (auto* s = state.get()) s->BotKill.Remove(token_);
    token_ = {};
}

std::string LevelKill::GetLevelInfo() const {
    return Localized(state.get(), specialNameLocalizationName) + ". " +
           Localized(state.get(), "killed") + ": " + std::to_string(kills) + "/" +
           std::to_string(needKills);
}

void LevelKill::OnBotKill(const std::string& killedBotName) {
    // A substring match, so specialName "Wolf" also counts a bot named "Wolf (2)".
    if (!needToKillSpecialName || killedBotName.find(specialName) != std::string::npos) kills += 1;
    // Raised before the win call, so listeners get the final count first.
    LevelInfoChanged();
    if (kills >= needKills)
        if (auto* s = state.get()) s->LevelFinished();
}

}  // namespace Quillomb::Data::Levels
