#pragma once
// The peaceful animal: wanders until it is hit; from then on, for the rest of its life, it
// behaves exactly like the hostile animal towards its enemy.

#include <cstdint>

#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Game {

class AnimalBotPeasful : public AnimalBotCommon {
  public:
    enum class State : std::int32_t {
        Idle = 0,
        Move = 1,
        Attack = 2,
        Death = 3,
        Pursue = 4,
        Attacking = 5
    };

    /// Set by the first hit of each life; while false it neither pursues nor strikes.
    bool currentAgressiveness = false;
    State currentState = State::Idle;

    void GetHit(IDamagable* damager, float damage) override;
    void SetState(State newState);

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void EnterDeath() override { SetState(State::Death); }

  private:
    Engine::Routine AttackingRoutine();
};

}  // namespace Quillomb::Game
