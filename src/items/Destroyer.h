#pragma once
// A trigger volume that knocks away what it touches with a tag containing "Destructible": a
// prop with a Destructible knocks itself (Destructible::Interract); any other such object gets 3
// points, a rigid body if it has none, an impulse away from the volume and loses its body again
// 3 game seconds later.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Quillomb::Game {

class Destroyer : public Engine::Behaviour {
  public:
    /// Mass of the body a knock adds to an object that has none, kilograms.
    static constexpr float kMass = 50;
    /// Points of every knock of an object without a Destructible.
    static constexpr int kScores = 3;
    /// Game seconds from such a knock to the removal of the object's body.
    static constexpr float kBodyTime = 3;
    static constexpr std::array<const char*, 4> Sounds{"hit1", "hit2", "hit3", "hit4"};

    /// Impulse of a knock, newton seconds.
    float explosionForce = 300;
    const std::string interractionTag = "Destructible";

    Destroyer() = default;
    Destroyer(const Destroyer& other) : Behaviour(other), explosionForce(other.explosionForce) {}

    void OnTriggerEnter(Engine::Collider& other) override;

  private:
    Engine::Routine RemoveBodyAfter(float seconds, Engine::Ref<Engine::Rigidbody> body);
};

}  // namespace Quillomb::Game
