#pragma once
// Reach a score within a time: like LevelScores, and on Listen the hub's countdown starts; its
// end counts as the player's death. The countdown stops when the goal is met and when the quest
// ends, so that an ended quest never reports a death later.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelScoresTime : public Level {
  public:
    /// Seconds allowed (game seconds).
    float time = 60;
    std::int32_t needScores = 500;
    std::int32_t currentScores = 0;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;

  private:
    void OnScoresChanged(int scores);
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
