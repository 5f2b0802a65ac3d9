#pragma once
// A prop that can be knocked over (a fence, a crate, a barrel). A Destroyer volume or the
// player's attack sends it flying; the first knock scores 5 points and shows the break effect.
// Its rigid body lives only while it flies: each knock removes the body again 5 game seconds
// later, and the prop stays where the flight left it. Its object's tag contains "Destructible".

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "player/IDamagable.h"

namespace Engine {
class GameObject;
class Rigidbody;
}  // namespace Engine

namespace Quillomb::Game {

class Destructible : public Engine::Behaviour, public IDamagable {
  public:
    /// Mass of the body a knock adds to a prop that has none, kilograms.
    static constexpr float kMass = 50;
    /// Impulse of a hit of the player's attack, newton seconds.
    static constexpr float kHitForce = 300;
    /// Points of the first knock.
    static constexpr int kScores = 5;
    /// Game seconds from a knock to the removal of the body (and of the first knock's effect).
    static constexpr float kResetTime = 5;
    static constexpr std::array<const char*, 4> Sounds{"hit1", "hit2", "hit3", "hit4"};

    /// Pool name of the break effect's template; empty for none.
    std::string fxName;
    /// The prop's body while it flies.
    Engine::Ref<Engine::Rigidbody> rb;
    /// Set by the first knock; never cleared during a play.
    bool destroyed = false;

    Destructible() = default;
    /// A copy keeps the effect's name; it starts intact and without a body of its own.
    Destructible(const Destructible& other) : Behaviour(other), fxName(other.fxName) {}

    /// Knocks the prop away from `destroyerPosition` (world space) with an impulse of `force`:
    /// along the way from there to 2 m above the prop (none when the two points meet).
    void Interract(Engine::Vector3 destroyerPosition, float force);

    /// A hit knocks the prop away from the damager (straight up without one) with kHitForce;
    /// the damage is not used.
    void GetHit(IDamagable* damager, float damage) override;
    Engine::Transform& Position() override;
    /// Always true: nobody takes a prop as a target to fight.
    bool IsDead() const override { return true; }

  private:
    Engine::Routine ResetAfter(float seconds, Engine::Ref<Engine::GameObject> effect);
};

}  // namespace Quillomb::Game
