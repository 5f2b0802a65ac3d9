#pragma once
// The alternate controllable character: a rigid body that walks forward and backward along its
// facing, turns, jumps with an impulse and attacks what stands in its weapon's volume, driven
// through IControlable (PlayerInput) and hit as an IDamagable. Its rigid body, stats and
// animator are on the same object, the weapon (CharacterDamager) on a child, and its ground
// probes are transforms at its feet.
//
// Each frame: an attack request on the ground is served first (and locks the character for 0.5
// game seconds); else steering beyond 0.2 moves it; else it stands; else a jump request on the
// ground jumps (no new jump or move for 0.8 game seconds). Requests made in the air wait for
// the ground.
//
// At zero health the robot falls: it lies still (animator "Death"), takes no controls and no
// hits, and after secondsDown game seconds it gets up again with full health.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/IControlable.h"
#include "player/IDamagable.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Quillomb::Game {

class CharacterDamager;
class CharacterStats;
class ChracterAnimator;

class Character : public Engine::Behaviour, public IControlable, public IDamagable {
  public:
    static constexpr const char* GET_HIT_SOUND = "get_hit";
    static constexpr const char* JUMP_SOUND = "jump";
    static constexpr std::array<const char*, 1> ATTACK_SOUNDS{"robotAttack"};
    /// Radius of a ground probe's sphere, metres.
    static constexpr float kProbeRadius = 0.15f;
    /// Steering at or below this stands still.
    static constexpr float kMoveThreshold = 0.2f;
    /// Steering at or below this does not turn.
    static constexpr float kTurnThreshold = 0.25f;
    /// Degrees per second at full steering.
    static constexpr float kTurnRate = 90;
    /// Game seconds of the locks after an attack and after a jump.
    static constexpr float kAttackLock = 0.5f;
    static constexpr float kJumpLock = 0.8f;

    /// Game seconds the robot lies after its health ran out, before it gets up repaired.
    float secondsDown = 10;

    /// Found among the descendants on creation.
    Engine::Ref<CharacterDamager> damager;
    /// The layers that count as ground.
    int groundMask = 0;
    /// Ground probe points.
    std::vector<Engine::Ref<Engine::Transform>> checkGroundPos;
    /// Found on the same object on creation.
    Engine::Ref<ChracterAnimator> animator;
    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<CharacterStats> stats;
    bool justJumped = false, justAttacked = false;
    /// The result of the last ground check.
    bool grounded = false;

    Character() = default;
    /// A copy keeps the ground mask; it finds its own parts on creation and its probes are set
    /// by whoever builds it.
    Character(const Character& other)
        : Behaviour(other), secondsDown(other.secondsDown), groundMask(other.groundMask) {}

    // IControlable.
    float Horizontal() const override { return horizontal_; }
    void SetHorizontal(float value) override { horizontal_ = value; }
    float Vertical() const override { return vertical_; }
    void SetVertical(float value) override { vertical_ = value; }
    /// Stored but not used: the character does not fly.
    bool Fly() const override { return fly_; }
    void SetFly(bool value) override { fly_ = value; }
    bool Jump() const override { return jump_; }
    void SetJump(bool value) override { jump_ = value; }
    bool Attack() const override { return attack_; }
    void SetAttack(bool value) override { attack_ = value; }

    // IDamagable.
    /// Takes `damage` off the health (capped at the maximum) and plays "get_hit"; the hit that
    /// takes the last of it makes the robot fall. A fallen robot takes no hits.
    void GetHit(IDamagable* damager, float damage) override;
    Engine::Transform& Position() override;
    /// Health at or below 0.
    bool IsDead() const override;

    /// Adds `value` to the health, capped at the maximum; a fallen robot given health back
    /// gets up at once.
    void AddHealth(float value);
    /// Whether it lies fallen (from the hit that took its last health until it gets up).
    bool IsDown() const { return down_; }
    /// Sets the body's whole velocity to the forward axis (scale included) x speed x `vertical`
    /// and, when |horizontal| > 0.25, turns it by frame time x 90 x `horizontal` degrees.
    void Move(float vertical, float horizontal);
    /// Whether a sphere of 0.15 m at any probe touches a non-trigger collider of groundMask.
    bool IsGrounded() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    Engine::Routine Unlock(bool Character::*flag, float seconds);
    Engine::Routine GetUpLater();
    void PlaySound(const char* name);
    void Fall();
    void GetUp();

    float horizontal_ = 0, vertical_ = 0;
    bool fly_ = false, jump_ = false, attack_ = false;
    bool down_ = false;
    Engine::RoutineHandle getUp_;
};

}  // namespace Quillomb::Game
