#pragma once
// Reach a score: follows the play's running score (not the points since the start) and wins
// once it reaches needScores.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelScores : public Level {
  public:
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
