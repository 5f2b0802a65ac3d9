#include "play/GameState.h"

#include "progression/GameData.h"

namespace Quillomb::Game {

void GameState::Awake() {
    instance_ = Engine::Ref<GameState>(this);
    SetScores(0);
}

void GameState::SetScores(std::int32_t value) {
    scores = value;
    LevelScoresChanged.Raise(value);
}

void GameState::AddScores(int points) {
    if (!ScoresChanged.HasSubscribers()) return;
    // Single precision, truncated toward zero: 5 x 1.5 gives 7, 3 x 0.5 gives 1.
    float scaled = static_cast<float>(points) * scoresMultilplier;
    ScoresChanged.Raise(static_cast<int>(scaled));
}

void GameState::TimeIsUp() {
    if (!whenTimeIsUpWin) Dead.Raise();
    if (whenTimeIsUpWin) Win.Raise();
}

Skills::SkillData::CharacterPtr GameState::PlayerSkills() {
    if (!playerSkill) {
        auto* data = Data::GameData::Instance();
        if (data && data->skillData) playerSkill = data->skillData->GetPlayerStats();
    }
    return playerSkill;
}

void GameState::AddXpToPlayer(int xp) {
    if (auto skills = PlayerSkills()) skills->AddXp(xp);
}

void GameState::AddHealth(float /*v*/) {}

}  // namespace Quillomb::Game
