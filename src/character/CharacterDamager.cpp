#include "character/CharacterDamager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Collider.h"
#include "player/IDamagable.h"

namespace Quillomb::Game {

namespace {

IDamagable* AsDamagable(const Engine::Ref<Engine::Component>& ref) {
    return dynamic_cast<IDamagable*>(ref.get());
}

}  // namespace

Engine::Component* CharacterDamager::DamagableOf(const Engine::GameObject& object) {
    for (const auto& c : object.components())
        if (c->IsAlive() && dynamic_cast<IDamagable*>(c.get())) return c.get();
    return nullptr;
}

void CharacterDamager::OnTriggerEnter(Engine::Collider& other) {
    Engine::Component* unit = DamagableOf(other.gameObject());
    if (!unit) return;
    const Engine::Transform* owner = character.get();
    if (owner && dynamic_cast<IDamagable*>(unit)->Position().position() == owner->position())
        return;
    // The robot is the player's: whatever a locomotion controller drives (the player's own
    // animal waiting while the player steers the robot, the family, a quest companion) is on
    // its side and never a target, as with the animal's own attack.
    if (other.gameObject().GetComponentInParent<Engine::Animal>() ||
        unit->gameObject().GetComponentInParent<Engine::Animal>())
        return;
    enterDamagableCache = unit;
    damagables.emplace_back(unit);
}

void CharacterDamager::OnTriggerExit(Engine::Collider& other) {
    Engine::Component* unit = DamagableOf(other.gameObject());
    if (!unit) return;
    exitDamagableCache = unit;
    const Engine::Ref<Engine::Component> ref(unit);
    auto it = std::find(damagables.begin(), damagables.end(), ref);
    if (it != damagables.end()) damagables.erase(it);
}

void CharacterDamager::Attack(IDamagable* damager, float damage) {
    for (const auto& ref : damagables)
        if (IDamagable* unit = AsDamagable(ref); unit && !unit->IsDead()) {
            unit->GetHit(damager, weaponMultiplierDamage * damage);
            return;
        }
    std::erase_if(damagables, [](const Engine::Ref<Engine::Component>& ref) {
        IDamagable* unit = AsDamagable(ref);
        return !unit || unit->IsDead();
    });
}

}  // namespace Quillomb::Game
