#pragma once
// The hostile animal: wanders, pursues its enemy at twice its speed once it comes within the
// pursue range, strikes it at most every 2 s within the attack range, and dies when its health
// runs out; the carcass stays 20 s for eating, then goes back to its spawner.

#include <cstdint>

#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Game {

class AnimalBot : public AnimalBotCommon {
  public:
    enum class State : std::int32_t {
        Idle = 0,
        Move = 1,
        Attack = 2,
        Death = 3,
        Pursue = 4,
        Attacking = 5
    };

    State currentState = State::Idle;

    void GetHit(IDamagable* damager, float damage) override;
    void SetState(State newState);

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void EnterDeath() override { SetState(State::Death); }
    /// Whether it goes after its enemy at all; the hostile animal always does.
    virtual bool Agressive() const { return true; }

  private:
    Engine::Routine AttackingRoutine();
};

}  // namespace Quillomb::Game
