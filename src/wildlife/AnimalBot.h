#pragma once
// The hostile animal: wanders, pursues its enemy at twice its speed once it comes within the
// pursue range, strikes it at most every 2 s within the attack range, and dies when its health
// runs out; the carcass stays 20 s for eating, then goes back to its spawner. It growls when it
// goes for the player, and before its first bite on a target it stops and winds up for
// `windUpTime` seconds (its marker shows it); the bite lands only if the target is still
// within reach then.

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
        Attacking = 5,
        WindUp = 6
    };

    static constexpr const char* GROWL_SND = "growl";

    /// The warning when it goes for the player; the species' own growl where it has one.
    std::string growlSound = GROWL_SND;

    /// Game seconds of the wind-up before the first bite on a target (0: none).
    float windUpTime = 0.5f;

    State currentState = State::Idle;

    /// Winding up for a bite now.
    bool IsWindingUp() const { return currentState == State::WindUp; }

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
    Engine::Routine WindUpRoutine();
    /// The bot goes for its enemy (pursues, winds up or strikes): the growl, once per pick.
    void GoForEnemy();
    /// Turns about the vertical axis to face the enemy.
    void FaceEnemy();

    // Set when it went for its current enemy, and when a bite on it landed; both cleared when
    // the enemy is lost (out of the pursue range, or none).
    bool picked_ = false;
    bool bitten_ = false;
};

}  // namespace Quillomb::Game
