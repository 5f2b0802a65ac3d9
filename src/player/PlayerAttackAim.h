#pragma once
// Aims the player's strikes: when the animal's controller starts a strike, the nearest living
// thing that can be hit within `reach` and inside a cone of `coneAngle` degrees ahead is the
// strike's target. The animal turns to face it and the strike's attack trigger volume hits it
// at once (the volume's own damage step and EnemyAttacked), so a target a little to the side
// is not missed. A thing the volume touches later in the same strike is not hit twice.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animal;
}

namespace Quillomb::Game {

class PlayerAttackAim : public Engine::Behaviour {
  public:
    /// Metres on the ground from the animal to the edge of the target's body.
    float reach = 2.0f;
    /// Full width of the cone ahead, degrees.
    float coneAngle = 60;
    /// Physics layers searched for targets.
    int targetMask = 0;

    /// The strike's target now: the nearest living damagable (its component) in reach and in
    /// the cone, never something a locomotion controller drives; nullptr for none. Transient.
    Engine::Component* FindTarget() const;
    /// Turns the animal about the vertical axis to face `target`.
    void TurnTo(Engine::Component& target);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnAttackStarted(int index);

    Engine::Ref<Engine::Animal> subscribed_;
    Engine::EventToken token_{};
};

}  // namespace Quillomb::Game
