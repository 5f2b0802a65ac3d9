#pragma once
// The alternate character's weapon: a trigger volume on a child of the character. It keeps the
// damagable units inside it in the order they entered (one unit once per collider that entered)
// and an attack hits the first of them that is not dead. Units a locomotion controller drives
// (the player's animal, its family, a quest companion) are on the robot's side: never kept.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine

namespace Quillomb::Game {

class IDamagable;

class CharacterDamager : public Engine::Behaviour {
  public:
    /// The owner's transform: a unit standing at its position is the owner itself.
    Engine::Ref<Engine::Transform> character;
    /// The components (IDamagable) inside the volume, in order of entry.
    std::vector<Engine::Ref<Engine::Component>> damagables;
    /// The unit of the last entry and of the last exit.
    Engine::Ref<Engine::Component> enterDamagableCache, exitDamagableCache;
    /// Multiplies the damage of every attack.
    float weaponMultiplierDamage = 1;

    CharacterDamager() = default;
    /// A copy keeps the multiplier; its owner and units are its own.
    CharacterDamager(const CharacterDamager& other)
        : Behaviour(other), weaponMultiplierDamage(other.weaponMultiplierDamage) {}

    /// Hits the first living unit inside with `damage` x weaponMultiplierDamage on behalf of
    /// `damager`; with none alive, forgets the dead ones (and the ones that are gone).
    void Attack(IDamagable* damager, float damage);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    /// The damagable component of `object`, or nullptr. Transient.
    static Engine::Component* DamagableOf(const Engine::GameObject& object);
};

}  // namespace Quillomb::Game
