#pragma once
// Everything that can be hit: the player's animal, the animal bots, family members, the quest
// companion, props and the alternate character. Implemented by components; a damager pointer
// is transient (valid during the call): keep an Engine::Ref to its component across frames.

namespace Engine {
class Transform;
}

namespace Quillomb::Game {

class IDamagable {
  public:
    virtual ~IDamagable() = default;
    /// `damager` hits this one for `damage` (it may be nullptr for hits without a source).
    virtual void GetHit(IDamagable* damager, float damage) = 0;
    /// The transform of the damagable's object: every distance test and every turn towards a
    /// target reads the position from it.
    virtual Engine::Transform& Position() = 0;
    virtual bool IsDead() const = 0;
};

}  // namespace Quillomb::Game
