#include "player/PlayerAttackAim.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "player/IDamagable.h"

namespace Quillomb::Game {

namespace {

constexpr float kAimDeg2Rad = 0.0174532925f;

// The damagable component of a collider's object or of the nearest parent that has one.
Engine::Component* AimableOf(const Engine::Collider& collider) {
    for (const Engine::Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (c->IsAlive() && dynamic_cast<IDamagable*>(c.get())) return c.get();
    return nullptr;
}

// How far the body of a collider reaches out from its object's centre on the ground.
float BodyRadius(const Engine::Collider& collider) {
    if (auto* capsule = dynamic_cast<const Engine::CapsuleCollider*>(&collider))
        return capsule->radius();
    if (auto* sphere = dynamic_cast<const Engine::SphereCollider*>(&collider))
        return sphere->radius();
    return 0;
}

}  // namespace

void PlayerAttackAim::OnEnable() {
    if (auto* animal = GetComponent<Engine::Animal>()) {
        animal->AttackStarted.Add(this, &PlayerAttackAim::OnAttackStarted);
        subscribed_ = animal;
    }
}

void PlayerAttackAim::OnDisable() {
    if (Engine::Animal* animal = subscribed_.get())
        animal->AttackStarted.Remove(this, &PlayerAttackAim::OnAttackStarted);
    subscribed_.Reset();
}

Engine::Component* PlayerAttackAim::FindTarget() const {
    const Engine::Transform& self = transform();
    const Engine::Vector3 from = self.position();
    Engine::Vector3 ahead = self.forward();
    ahead.y = 0;
    if (ahead.sqrMagnitude() < 1e-8f) return nullptr;
    ahead = ahead.normalized();
    const float cosHalf = std::cos(coneAngle * 0.5f * kAimDeg2Rad);
    // Bodies up to 2 m across stand inside a search sphere this much larger than the reach.
    const float search = reach + 2.0f;
    auto& physics = world().Service<Engine::Physics>();
    Engine::Component* best = nullptr;
    float bestGap = 0;
    for (Engine::Collider* c : physics.OverlapSphere(from, search, targetMask)) {
        // Whatever a locomotion controller drives (this animal, family, companions) is never
        // the player's target.
        if (c->gameObject().GetComponentInParent<Engine::Animal>()) continue;
        Engine::Component* found = AimableOf(*c);
        if (!found) continue;
        auto* damagable = dynamic_cast<IDamagable*>(found);
        if (damagable->IsDead()) continue;
        Engine::Vector3 to = damagable->Position().position() - from;
        to.y = 0;
        const float distance = to.magnitude();
        const float gap = distance - BodyRadius(*c);
        if (gap > reach) continue;
        // One standing on the animal is ahead of it whichever way it faces.
        if (distance > 1e-3f && Engine::Vector3::Dot(to * (1 / distance), ahead) < cosHalf)
            continue;
        if (!best || gap < bestGap) best = found, bestGap = gap;
    }
    return best;
}

void PlayerAttackAim::TurnTo(Engine::Component& target) {
    auto* damagable = dynamic_cast<IDamagable*>(&target);
    if (!damagable) return;
    Engine::Vector3 to = damagable->Position().position() - transform().position();
    if (to.x * to.x + to.z * to.z < 1e-6f) return;
    const float yaw = std::atan2(to.x, to.z) / kAimDeg2Rad;
    transform().SetEulerAngles({0, yaw, 0});
}

void PlayerAttackAim::OnAttackStarted(int index) {
    if (!isActiveAndEnabled()) return;
    Engine::Component* target = FindTarget();
    if (!target) return;
    const Engine::Ref<Engine::Component> aimed(target);
    TurnTo(*target);
    for (Engine::AnimalAttackTrigger* volume :
         gameObject().GetComponentsInChildren<Engine::AnimalAttackTrigger>(true)) {
        if (volume->index != index || volume->animal() != subscribed_.get()) continue;
        if (Engine::Component* t = aimed.get()) volume->Strike(*t);
        break;
    }
}

}  // namespace Quillomb::Game
