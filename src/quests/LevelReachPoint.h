#pragma once
// Reach a point: the quest's point trigger reports PointReached, which wins.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelReachPoint : public Level {
  public:
    /// Localisation key of the goal text.
    std::string shortDescriptionLocalizationKey;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;

  private:
    void OnPointReached();
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
