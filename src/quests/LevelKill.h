#pragma once
// Kill animals: counts the hub's BotKill reports (only names containing `specialName` when
// asked) and wins at needKills.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelKill : public Level {
  public:
    std::int32_t needKills = 5;
    std::int32_t kills = 0;
    /// Count only bots whose name contains specialName.
    bool needToKillSpecialName = false;
    std::string specialName;
    /// Localisation key of the prey's display name.
    std::string specialNameLocalizationName;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;

  private:
    void OnBotKill(const std::string& killedBotName);
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
