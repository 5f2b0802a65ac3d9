#pragma once
// The base of everything a spawner places: it knows the spawner that placed it, which shows its
// popups and takes it back.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Game {

class Spawner;

class Bot : public Engine::Behaviour {
  public:
    /// Set by the spawner right after taking the bot from the pool (by the quest spawner
    /// searcher for quest animals); empty for a bot nobody placed.
    Engine::Ref<Spawner> spawner;
};

}  // namespace Quillomb::Game
