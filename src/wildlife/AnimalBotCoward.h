#pragma once
// The coward: never strikes; once hurt in its present life it flees whenever its enemy comes
// within its flight range (attackRangeDist), 5 s at a time. It can keep three times its speed
// up for dashSeconds only: then it is out of breath and flees at its walking speed until it
// has rested for restSeconds, so that a sprinting hunter catches up with it.

#include <cstdint>

#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Game {

class AnimalBotCoward : public AnimalBotCommon {
  public:
    enum class State : std::int32_t { Idle = 0, Move = 1, Death = 2, RunAway = 3, RunningAway = 4 };

    /// Set by the first hit of each life; while false the coward ignores its enemy.
    bool currentCowardice = false;
    State currentState = State::Idle;
    /// Game seconds a dash at three times its speed lasts before it is out of breath.
    float dashSeconds = 3.5f;
    /// Game seconds out of breath (fleeing at its walking speed) before it can dash again.
    float restSeconds = 5;
    /// Game time from which it can dash again; before it, it is out of breath.
    float restedAt = 0;

    bool OutOfBreath() const;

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
