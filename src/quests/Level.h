#pragma once
// A quest goal: what it is, what it needs and pays, and how often it was won. The goal kinds
// derive from it; while its quest runs the quest controller has it listen to the play's hub, and
// it counts the hub's events and reports its win through GameState::LevelFinished().

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quillomb::Game {
class GameState;
}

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

    /// Whether the goal text follows the goal's progress.
    virtual bool RefreshGameInfo() const = 0;
    /// Starts counting: resets the counters and subscribes to `state`'s events.
    virtual void Listen(Game::GameState& state) = 0;
    /// Removes exactly what Listen added.
    virtual void Unlisten() = 0;
    /// The one-line goal text shown during play, in the current language.
    virtual std::string GetLevelInfo() const = 0;
    /// The text shown when the quest is lost through the hub's Lose event.
    virtual std::string GetLoseMessage() const { return {}; }

    std::int32_t MinLevel() const { return minLevel; }
    /// Raises InfoChanged.
    void LevelInfoChanged() { InfoChanged.Raise(); }

  protected:
    /// The text of `key` in `state`'s current language; the key itself without a hub.
    static std::string Localized(const Game::GameState* state, std::string_view key);
};

}  // namespace Quillomb::Data::Levels
