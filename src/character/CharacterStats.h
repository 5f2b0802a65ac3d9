#pragma once
// The alternate character's stats. Every setter but SetMaxHealth raises its change event, also
// when the value stays the same.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Quillomb::Game {

class CharacterStats : public Engine::Behaviour {
  public:
    float health = 100;
    float maxHealth = 100;
    /// Metres per second at full forward input.
    float speed = 3;
    /// Degrees per second (kept for content; turning runs at 90 degrees per second).
    float rotationSpeed = 90;
    /// Damage of one attack, before the weapon's multiplier.
    float damage = 10;
    /// Impulse of a jump, newton seconds.
    float jumpForce = 300;

    Engine::Event<> HealthChanged;
    Engine::Event<> SpeedChanged;
    Engine::Event<> RotationSpeedChanged;
    Engine::Event<> DamageChanged;
    Engine::Event<> JumpForceChanged;

    float Health() const { return health; }
    /// Stores the value capped at maxHealth.
    void SetHealth(float value) {
        health = value > maxHealth ? maxHealth : value;
        HealthChanged.Raise();
    }
    float MaxHealth() const { return maxHealth; }
    void SetMaxHealth(float value) { maxHealth = value; }
    float Speed() const { return speed; }
    void SetSpeed(float value) {
        speed = value;
        SpeedChanged.Raise();
    }
    float RotationSpeed() const { return rotationSpeed; }
    void SetRotationSpeed(float value) {
        rotationSpeed = value;
        RotationSpeedChanged.Raise();
    }
    float Damage() const { return damage; }
    void SetDamage(float value) {
        damage = value;
        DamageChanged.Raise();
    }
    float JumpForce() const { return jumpForce; }
    void SetJumpForce(float value) {
        jumpForce = value;
        JumpForceChanged.Raise();
    }
};

}  // namespace Quillomb::Game
