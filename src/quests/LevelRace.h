#pragma once
// Win a race: the race content reports the win itself; a point reached finishes too.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelRace : public Level {
  public:
    /// Localisation key of the goal text.
    std::string shortDescriptionLocalizationKey;
    /// Localisation key of the text shown when a contestant wins.
    std::string loseMessage;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;
    std::string GetLoseMessage() const override;

  private:
    void OnPointReached();
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
