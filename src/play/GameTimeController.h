#pragma once
// Pause and resume by the time scale.

#include "engine/core/World.h"

namespace Quillomb::Game {

class GameTimeController : public Engine::Behaviour {
  public:
    bool isPaused = false;
    Engine::Event<> PauseE;
    Engine::Event<> ResumeE;

    /// Time scale 0, then PauseE.
    void Pause();
    /// Time scale 1, then ResumeE.
    void Resume();
    bool IsPaused() const { return isPaused; }

  protected:
    void Start() override { Resume(); }
};

}  // namespace Quillomb::Game
