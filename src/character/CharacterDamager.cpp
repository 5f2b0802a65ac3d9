#include "character/CharacterDamager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "player/IDamagable.h"
#include "player/Player.h"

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
    // The player's own animal waits while the player steers the robot: the robot does not
    // strike it (a swing at it would end the game).
    if (unit->gameObject().GetComponent<Game::Player>()) return;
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
