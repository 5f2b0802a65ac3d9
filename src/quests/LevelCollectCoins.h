#pragma once
// Collect coins: counts the hub's CoinPicked and wins at needCoins.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelCollectCoins : public Level {
  public:
    /// Coins to collect.
    std::int32_t needCoins = 10;
    /// Coins collected since the quest started.
    std::int32_t currentCoins = 0;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;

  private:
    void OnCoinPicked();
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
