#pragma once
// The animal locomotion controller: moves an animal over the ground, through water and in the
// air, plays its strikes and drives its animator.
//
// Contract:
//  - Movement is kinematic: the controller writes its object's transform every frame (Update,
//    game seconds; nothing happens at time scale 0). It stands on the highest `groundMask`
//    collider under it (a ray cast down), climbs ground up to `maxSlope` degrees and is stopped
//    by colliders of `obstacleMask` (it slides along them), at the edge of the ground and at
//    the sides of its walk area (`areaMin`..`areaMax`, when set), along which it slides too.
//  - Drivers: each Update first runs the enabled AnimalInput on the same object (its steps,
//    then it hands the axes over), then the enabled AnimalAI on the same object, if it has a
//    target (its steering replaces the input's movement). Movement requests (SetMovement,
//    SetMoveDirection) last one frame; named inputs ("Shift", "Attack1", "Attack2", "Jump",
//    "Fly") stay as set, except that a strike consumes its attack input, a jump "Jump" and a
//    flight toggle "Fly".
//  - Gaits: forward input above 0.5 trots, up to 0.5 walks, with "Shift" held it runs;
//    backwards it walks. Each gait's speed is its base speed plus its additive speed (game
//    stats), times the input's magnitude. Swimming and flying have speeds of their own.
//  - Bodies: it does not walk through the colliders of `bodyMask` (other animals, the player):
//    its body (upright, `radius` round its position) walks up to one and slides along it; where
//    it overlaps one (the other moved into it) it steps out sideways by half the overlap each
//    frame, the other body's own separation (its controller's, or the navigation crowd's) taking
//    the other half. Capsules and spheres count by their radius, boxes by half their larger
//    side. It is only ever moved sideways for this, never up or down, and not off the ground or
//    through an obstacle (such a step is refused as any other).
//  - Jump: "Jump" on the ground or in the water leaves it at `jumpSpeed` upwards; gravity
//    `gravity` pulls it back until it lands (Jumped is raised on leaving the ground).
//  - Water: where the surface of a `waterMask` collider lies more than `shoulderHeight` above
//    the ground, the animal swims (canSwim) at the surface: its feet float kSwimDepth x
//    `shoulderHeight` below it, so that its back and head stay out of the water, at `swimSpeed`
//    (no gaits, no sprint). It keeps swimming while the water is deeper than that floating depth
//    and climbs out where the bottom rises to its feet (a bank up to `shoulderHeight` above
//    them; a higher one stops it). The swim-workaround flag is set after it has swum for
//    `swimWorkaroundSeconds` without reaching ground and cleared when it stands on the ground
//    again; game code clears it after moving the animal by hand. While it is set the AI steers
//    straight at its target.
//  - Fly: with canFly, the "Fly" input toggles `fly`; a flying animal keeps `flyHeight` above
//    the ground or water at `flySpeed`.
//  - Strikes: "Attack1" starts a strike when none plays, using the attack trigger volumes in
//    turn (1, 2, 3, 1, ...); "Attack2" strikes with volume 3. A strike lasts `attackDuration`
//    game seconds; the volumes of its index are switched on for that time (AttackStarted is
//    raised at its start). A request made during a strike starts the next one when it ends.
//  - Life: `life` is the animal's health (game code reads and writes it). At 0 or below the
//    animal is dead: it ignores its drivers and only settles on the ground.
//  - Animator: when an Animator is on the same object, the controller declares and writes
//    "Vertical", "Horizontal", "Speed" (m/s), "Gait" (AnimalGaitKind), "Grounded", "Swim",
//    "Fly", "Death", "AttackIndex" on change, and the triggers "Attack" and "Jump".

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace Engine {

class AnimalAttackTrigger;
class Animator;

/// One gait: metres per game second.
struct AnimalGait {
    float speed = 0;
    /// Added to the base speed (set by game code from its stats).
    float additiveSpeed = 0;
    /// Base plus additive speed, never below 0.
    float total() const { return std::max(0.0f, speed + additiveSpeed); }
};

/// What the animal is doing this frame (the animator's "Gait").
enum class AnimalGaitKind { Idle = 0, Walk = 1, Trot = 2, Run = 3, Swim = 4, Fly = 5, Air = 6 };

class Animal : public Behaviour {
  public:
    // Game-facing values.
    /// Health; at 0 or below the animal is dead.
    float life = 100;
    /// The damage of one strike, for game code to read (the controller deals none itself).
    float attackStrength = 1;
    AnimalGait walkSpeed{1.5f, 0};
    AnimalGait trotSpeed{4, 0};
    AnimalGait runSpeed{7, 0};
    /// Metres per game second in water and in the air.
    float swimSpeed = 2;
    float flySpeed = 8;

    // Body and motion settings.
    /// Body height, metres.
    float height = 1;
    /// Height of the shoulders above the feet, metres: deeper water is swum.
    float shoulderHeight = 0.75f;
    /// A swimmer's feet float this share of `shoulderHeight` below the surface.
    static constexpr float kSwimDepth = 0.8f;
    /// Body radius, metres: distance kept from obstacles.
    float radius = 0.4f;
    /// Degrees per game second at full steering.
    float turnSpeed = 180;
    /// Metres per game second squared towards the gait's speed.
    float acceleration = 20;
    /// Steepest ground climbed, degrees.
    float maxSlope = 45;
    /// Take-off speed of a jump (m/s) and the pull back down (m/s^2).
    float jumpSpeed = 6;
    float gravity = 20;
    /// Height kept above ground or water while flying, metres.
    float flyHeight = 6;
    float attackDuration = 0.6f;
    float swimWorkaroundSeconds = 3;
    bool canSwim = true;
    bool canFly = false;
    /// Flying now (only with canFly); toggled by the "Fly" input.
    bool fly = false;
    /// See the header comment; cleared by game code after a teleport.
    bool swimWorkaround = false;
    /// Physics layers: what it stands on, the water surfaces, what blocks it.
    int groundMask = 1;
    int waterMask = 0;
    int obstacleMask = 0;
    /// Layers of the bodies it keeps out of (see the header comment).
    int bodyMask = 0;
    /// The rectangle of ground (world x, and z as y) it may walk in: a step that would take it
    /// farther out stops at the side (it slides along it); a step back in is always taken.
    /// Unset (the default, min above max): anywhere.
    Vector2 areaMin{1, 1}, areaMax{-1, -1};
    bool HasWalkArea() const { return areaMin.x <= areaMax.x && areaMin.y <= areaMax.y; }

    // Inputs.
    /// Steering `h` (-1 left .. 1 right) and forward `v` (-1 .. 1) for this frame.
    void SetMovement(float h, float v);
    /// Turns towards the world direction `direction` (its horizontal part) and moves forward
    /// by `amount` (0..1) this frame; `sprint` runs. Used by the AI.
    void SetMoveDirection(Vector3 direction, float amount = 1, bool sprint = false);
    /// Sets a named input: "Shift", "Attack1", "Attack2", "Jump", "Fly". Other names are
    /// logged once and ignored.
    void SetInput(std::string_view name, bool value);
    /// A named input's current value (false for unknown names).
    bool GetInput(std::string_view name) const;
    void SetShift(bool value) { shift_ = value; }
    bool shift() const { return shift_; }
    /// The first attack input: true starts a strike (consumed when it starts).
    void SetAttack1(bool value) { attack1_ = value; }
    bool attack1() const { return attack1_; }
    void SetAttack2(bool value) { attack2_ = value; }
    bool attack2() const { return attack2_; }
    void SetJump(bool value) { jump_ = value; }

    // State, as of the last Update.
    bool isDead() const { return life <= 0; }
    bool isGrounded() const { return grounded_; }
    /// The swim flag: in water deeper than `height`.
    bool isSwimming() const { return swimming_; }
    bool isFlying() const { return fly && canFly; }
    /// Airborne after a jump or a fall (not flying).
    bool inAir() const { return inAir_; }
    bool isAttacking() const { return attackIndex_ != 0; }
    /// The volume index of the strike playing (1..3), 0 when none.
    int currentAttack() const { return attackIndex_; }
    AnimalGaitKind gait() const { return gait_; }
    /// Signed forward speed, metres per game second.
    float speed() const { return speed_; }
    /// World velocity of the last frame, metres per game second.
    Vector3 velocity() const { return velocity_; }
    /// The movement input of the last frame.
    float horizontal() const { return lastH_; }
    float vertical() const { return lastV_; }

    /// Raised when a jump leaves the ground (game sounds).
    Event<> Jumped;
    /// Raised when a strike starts, with its volume index (game sounds).
    Event<int> AttackStarted;

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Probe {
        bool ground = false;
        float groundY = 0;
        bool water = false;
        float waterY = 0;
    };
    Probe ProbeAt(Vector3 position) const;
    /// `step` from `position` changed so that it does not walk into the bodies of `bodyMask`
    /// and steps out of those it overlaps.
    Vector3 KeepOutOfBodies(Vector3 position, Vector3 step) const;
    /// `step` from `position` changed so that it goes no farther out of the walk area.
    Vector3 KeepInsideArea(Vector3 position, Vector3 step) const;
    void Move(float dt);
    void UpdateAttack(float dt);
    void SwitchVolumes(int index, bool on);
    void DriveAnimator(Animator& animator);

    // Per-frame movement request.
    float h_ = 0, v_ = 0;
    bool directional_ = false, sprintRequest_ = false;
    Vector3 direction_;
    // Held inputs.
    bool shift_ = false, attack1_ = false, attack2_ = false, jump_ = false;
    // State.
    bool grounded_ = false, swimming_ = false, inAir_ = false, jumpedThisFrame_ = false;
    float verticalSpeed_ = 0, speed_ = 0, swimTime_ = 0, attackTime_ = 0;
    float lastH_ = 0, lastV_ = 0;
    int attackIndex_ = 0, nextAttack_ = 1;
    AnimalGaitKind gait_ = AnimalGaitKind::Idle;
    Vector3 velocity_;
    bool animatorReady_ = false;
    bool warnedInput_ = false;
};

}  // namespace Engine
