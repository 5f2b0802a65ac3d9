#pragma once
// The tutorial's goal: it neither counts nor finishes and has no goal text.

#include <string>

#include "engine/core/Ref.h"
#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelTutorial : public Level {
  public:
    /// Never set.
    Engine::Ref<Game::GameState> state;

    bool RefreshGameInfo() const override { return false; }
    void Listen(Game::GameState& /*state*/) override {}
    void Unlisten() override {}
    std::string GetLevelInfo() const override { return {}; }
};

}  // namespace Quillomb::Data::Levels
