#pragma once
// The vitals of the player's animal: health (kept in the locomotion controller's life value,
// wrapped with a maximum and a change event), energy (drained by sprinting, refilled after a
// pause), the two reward states and the sounds of being hit, jumping and attacking.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "player/IDamagable.h"

namespace Engine {
class Animal;
}

namespace Quillomb::Game {

class Player : public Engine::Behaviour, public IDamagable {
  public:
    /// Seconds without draining after which energy refills.
    static constexpr float kRefillDelay = 1.5f;
    /// Energy units per game second while refilling.
    static constexpr float kRefillRate = 3.0f;

    static constexpr std::array<const char*, 3> ATTACK_SNDS = {"tarnelAttack1", "tarnelAttack2",
                                                               "tarnelAttack3"};
    /// Current energy, within 0..maxEnergy once written through SetEnergy.
    float energy = 20;
    /// Raised after energy was written.
    Engine::Event<> EnergyChanged;
    float maxEnergy = 20;
    float maxHealth = 0;
    /// Raised after health was written through SetHealth.
    Engine::Event<> HealthChanged;
    /// Raised by every hit a component deals (after the hit, also while invincible), with the
    /// attacker: the family turns on it.
    Engine::Event<Engine::Component&> Attacked;
    /// The locomotion controller on the same object (taken on creation).
    Engine::Ref<Engine::Animal> playerAnimal;
    /// Set by the input layer while the animal sprints.
    bool speedUpActivated = false;
    /// Game seconds since energy was last drained.
    float lastTimeEnergyUsing = 0;

    Player() = default;
    /// A copy keeps the values and reward states; it takes its own controller on creation.
    Player(const Player& other);

    /// The controller's life value (0 without a controller).
    float Health() const;
    /// Stores `value` in the life value, lowered to maxHealth; no lower clamp. Raises
    /// HealthChanged.
    void SetHealth(float value);
    float MaxHealth() const { return maxHealth; }
    /// Sets maxHealth and the current health to `value`, raising nothing.
    void SetMaxHealth(float value);
    float Energy() const { return energy; }
    /// Stores `value` clamped into 0..maxEnergy and raises EnergyChanged.
    void SetEnergy(float value);
    float MaxEnergy() const { return maxEnergy; }
    /// Plain field: energy is not touched.
    void SetMaxEnergy(float value) { maxEnergy = value; }
    /// The controller's attack strength (0 without a controller).
    float Damage() const;

    bool Invincible() const { return invincible_; }
    void SetInvincible(bool value) { invincible_ = value; }
    bool InfiniteEnergy() const { return infiniteEnergy_; }
    void SetInfiniteEnergy(bool value) { infiniteEnergy_ = value; }

    /// Ignored while invincible; otherwise health drops by `damage`, "getHit" plays and the
    /// damager (when given) is kept as the last one. Then Attacked is raised with the damager,
    /// when there is one. Death is decided by whoever watches HealthChanged.
    void GetHit(IDamagable* damager, float damage) override;
    /// The object of what hit the player last (absent before the first hit or once destroyed);
    /// the game-over screen names it.
    const Engine::Ref<Engine::GameObject>& LastDamager() const { return lastDamager_; }
    Engine::Transform& Position() override;
    /// Health 0 or less.
    bool IsDead() const override;

    /// "jump2", unless the time scale is 0. Runs when the controller's jump leaves the ground.
    void PlayJumpSound();
    /// One of ATTACK_SNDS, unless the time scale is 0. Runs when a strike starts.
    void OnAttackSnd();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnStrike(int) { OnAttackSnd(); }
    void Unhook();

    bool invincible_ = false;
    bool infiniteEnergy_ = false;
    Engine::Ref<Engine::GameObject> lastDamager_;
    // The controller whose events play the jump and attack sounds.
    Engine::Ref<Engine::Animal> hooked_;
};

}  // namespace Quillomb::Game
