#pragma once
// Collect items: counts the hub's ItemCollected reports of exactly `itemName` and wins at
// needItems.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelCollectItems : public Level {
  public:
    /// The item name to count (compared exactly, letter case included).
    std::string itemName;
    std::int32_t needItems = 5;
    std::int32_t currentItems = 0;
    /// Localisation key of the item's display name.
    std::string itemLocalizationName;
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return true; }
    void Listen(Game::GameState& state) override;
    void Unlisten() override;
    std::string GetLevelInfo() const override;

  private:
    void OnItemCollected(const std::string& item);
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Data::Levels
