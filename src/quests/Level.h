#pragma once
// A quest goal: what it is, what it needs and pays, and how often it was won.
// The goal kinds derive from it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quillomb::Data::Levels {

class Level {
  public:
    /// Set in the catalogue; nothing reads it.
    std::string sceneName;
    /// Localisation key of the quest's description.
    std::string description;
    /// Lowest player level at which the quest may be offered.
    std::int32_t minLevel = 0;
    /// How many times the quest was won; saved.
    std::int32_t completed = 0;
    /// Coins paid on a win, before the economy bonus.
    std::int32_t reward = 0;
    /// XP given to the player on a win.
    std::int32_t xpReward = 0;
    /// Templates of the quest's world content; may be empty.
    std::vector<Engine::Ref<Engine::GameObject>> levelPrefabs;
    /// Raised when the goal text has changed.
    Engine::Event<> InfoChanged;

    Level() = default;
    Level(const Level&) = default;
    Level& operator=(const Level&) = default;
    virtual ~Level() = default;

    std::int32_t MinLevel() const { return minLevel; }
    /// Raises InfoChanged.
    void LevelInfoChanged() { InfoChanged.Raise(); }
};

}  // namespace Quillomb::Data::Levels
