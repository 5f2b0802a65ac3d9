#include "engine/locomotion/AnimalAttackTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Collider.h"

namespace Engine {

Animal* AnimalAttackTrigger::animal() const {
    return gameObject().GetComponentInParent<Animal>();
}

void AnimalAttackTrigger::Awake() {
    // Off until a strike switches it on.
    on_ = false;
    SetColliders(false);
}

void AnimalAttackTrigger::SetColliders(bool on) {
    for (Collider* c : gameObject().GetComponents<Collider>())
        c->SetEnabled(on);
}

void AnimalAttackTrigger::SwitchOn() {
    hit_.clear();
    on_ = true;
    SetColliders(true);
}

void AnimalAttackTrigger::SwitchOff() {
    on_ = false;
    SetColliders(false);
}

void AnimalAttackTrigger::OnTriggerEnter(Collider& other) {
    if (!on_ || !isActiveAndEnabled()) return;
    // Whatever a locomotion controller drives (the animal itself, family, companions) is never
    // a target.
    if (other.gameObject().GetComponentInParent<Animal>()) return;
    Component* found = findTarget ? findTarget(other) : &other;
    if (found) Strike(*found);
}

bool AnimalAttackTrigger::Strike(Component& found) {
    if (!on_) return false;
    Ref<Component> hitNow(&found);
    for (auto& r : hit_)
        if (r == hitNow) return false;
    hit_.push_back(hitNow);
    target = hitNow;
    if (hitTarget) hitTarget(found);
    // The damage step may have destroyed the target; its handle then tests false.
    if (Component* t = hitNow.get()) EnemyAttacked.Raise(*t);
    return true;
}

}  // namespace Engine
