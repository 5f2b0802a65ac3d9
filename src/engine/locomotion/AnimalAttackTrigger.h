#pragma once
// An attack trigger volume of an animal: a component on an object (usually a child of the
// animal) that carries a trigger collider. The animal's controller (the Animal in its parents)
// switches its colliders on while a strike of the volume's `index` plays and off otherwise.
//
// While on, every collider entering the volume is turned into a target: never one whose object
// or a parent carries an Animal (the animal itself, family, companions), otherwise
// findTarget(collider) when set, else the collider itself. Each target is hit at most once per
// strike: `hitTarget` (the game's damage step) runs, then EnemyAttacked is raised with it. Both
// run inside the trigger callback, after the physics step.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

class Animal;
class Collider;

class AnimalAttackTrigger : public Component {
  public:
    AnimalAttackTrigger() = default;
    /// A copy keeps `index` but not the hooks, the handlers or the strike's targets: game code
    /// wires copies again.
    AnimalAttackTrigger(const AnimalAttackTrigger& other) : Component(other), index(other.index) {}

    /// The strike that switches this volume on: 1, 2 or 3.
    int index = 1;
    /// Game step: the target that `collider` stands for, or nullptr to ignore it.
    std::function<Component*(Collider& collider)> findTarget;
    /// Game step: deals the hit to `target`; runs before EnemyAttacked.
    std::function<void(Component& target)> hitTarget;
    /// Raised once per target per strike, with the target hit.
    Event<Component&> EnemyAttacked;
    /// The last target hit; empty before the first.
    Ref<Component> target;

    bool isOn() const { return on_; }
    /// The controller this volume belongs to (nearest in its parents). Transient.
    Animal* animal() const;

    /// Called by the controller: a strike starts (forgets the targets hit so far) or ends.
    void SwitchOn();
    void SwitchOff();

    void OnTriggerEnter(Collider& other) override;
    /// Hits `target` as a collider of it entering the volume would (no Animal check: the
    /// caller chose it): once per strike, hitTarget then EnemyAttacked. False when the volume
    /// is off or `target` was hit in this strike already.
    bool Strike(Component& target);

  protected:
    void Awake() override;

  private:
    void SetColliders(bool on);

    bool on_ = false;
    std::vector<Ref<Component>> hit_;
};

}  // namespace Engine
