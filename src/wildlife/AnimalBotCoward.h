#pragma once
// The coward: never strikes; once hurt in its present life it dashes away at three times its
// speed whenever its enemy comes within its flight range (attackRangeDist), for 5 s at a time.

#include <cstdint>

#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Game {

class AnimalBotCoward : public AnimalBotCommon {
  public:
    enum class State : std::int32_t { Idle = 0, Move = 1, Death = 2, RunAway = 3, RunningAway = 4 };

    /// Set by the first hit of each life; while false the coward ignores its enemy.
    bool currentCowardice = false;
    State currentState = State::Idle;

    void GetHit(IDamagable* damager, float damage) override;
    void SetState(State newState);

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void EnterDeath() override { SetState(State::Death); }

  private:
    Engine::Routine RunRoutine();
};

}  // namespace Quillomb::Game
