#pragma once
// Drives the alternate character's animator through six states, by parameter name: "Rnd"
// (integer), "Speed" and "Turn" (floats), "Attacking", "Running", "Jumping" and "Death"
// (booleans), "Attack", "GetHit", "Run" and "Jump" (triggers).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/random/Random.h"

namespace Engine {
class Animator;
}

namespace Quillomb::Game {

class IControlable;

class ChracterAnimator : public Engine::Behaviour {
  public:
    enum class State : std::int32_t {
        Idle = 0,
        Move = 1,
        Attack = 2,
        Death = 3,
        Hit = 4,
        InAir = 5
    };

    /// The IControlable on the same object and the animator, taken on the first frame.
    Engine::Ref<Engine::Component> controlable;
    Engine::Ref<Engine::Animator> animator;

    ChracterAnimator() = default;
    ChracterAnimator(const ChracterAnimator& other) : Behaviour(other) {}

    /// Sets the parameters of `state` (Move reads the controllable's Vertical and Horizontal).
    void SetState(State state);
    /// Ends the Death state: "Death" = false, then the Idle state.
    void GetUp();

  protected:
    void Awake() override;
    void Start() override;

  private:
    void Find();
    // "Speed" and "Turn" to 0, "Attacking" and "Running" to false.
    void ClearMotion(Engine::Animator& a);

    // The "Rnd" picks (one every frame the character stands) draw from a generator of their
    // own, on the world's seed: an idle character leaves the game's draws as they were.
    Engine::Random random_;
};

}  // namespace Quillomb::Game
