#pragma once
// A family member (the consort or a baby) walking with the player's animal and fighting beside
// it. The member's locomotion controller and its path-following AI move the body; this decides
// where the AI goes: to the player while following, to the target the player's attack last hit
// while attacking (one strike a game second within reach); whatever strikes the player becomes
// the target the same way. A member more than 120 m behind is
// set down beside the player at a 10-second check, and one swimming off the walkable surface
// turns and swims back by itself. Hits never lower its health.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/IDamagable.h"
#include "player/IMemberStats.h"

namespace Engine {
class Animal;
class AnimalAI;
class AnimalAttackTrigger;
class NavMeshAgent;
class Transform;
}  // namespace Engine

namespace Quillomb::Game {
class Player;
}

namespace Quillomb::Family {

class ConsortFamily : public Engine::Behaviour,
                      public Game::IDamagable,
                      public Skills::IMemberStats {
  public:
    enum class State : std::int32_t { Follow = 0, Attack = 1, Dead = 2, No = 3 };

    /// Distance to the player beyond which the regroup check sets the member down, metres.
    static constexpr float REGROUP_DISTANCE = 120;
    /// Game seconds between two regroup checks, and between two strikes.
    static constexpr float REGROUP_SECONDS = 10;
    static constexpr float ATTACK_SECONDS = 1;

    float maxHealth = 10;
    float health = 10;
    float damage = 1;
    /// Strike range, metres.
    float attackRangeDist = 4;
    Engine::Ref<Engine::AnimalAI> animalAI;
    Engine::Ref<Engine::Transform> playerTransform;
    Engine::Ref<Engine::NavMeshAgent> agent;
    Engine::Ref<Engine::Animal> animal;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger1;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger2;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger3;
    State currentState = State::No;
    Engine::RoutineHandle attackEnemyCoroutine;
    float attackRangeSqrDist = 16;
    /// The agent's stopping distance as the template sets it, metres.
    float stoppingDisst = 0;
    /// Game seconds spent swimming off the walkable surface.
    float timerSwimKostil = 0;

    ConsortFamily() = default;
    /// A copy starts afresh: its references are taken again on its first frame.
    ConsortFamily(const ConsortFamily& other)
        : Behaviour(other),
          maxHealth(other.maxHealth),
          health(other.health),
          damage(other.damage),
          attackRangeDist(other.attackRangeDist) {}

    /// Ignores the damage; a member whose health is already 0 or less dies.
    void GetHit(IDamagable* damager, float damage) override;
    Engine::Transform& Position() override;
    bool IsDead() const override { return health <= 0; }

    void SetMaxHealth(float value) override { maxHealth = value; }
    void SetHealth(float value) override { health = value; }
    void SetDamage(float value) override { damage = value; }

    /// The AI goes to the player.
    void FollowPlayer();
    /// Handler of the player's attack triggers: turns on `target` while it lives.
    void FindEnemy(Engine::Component& target);
    /// Handler of the player's Attacked: turns on the attacker as on the player's own target
    /// (another family member is never one).
    void DefendPlayer(Engine::Component& attacker);
    void SetState(State state);
    State CurrentState() const { return currentState; }
    /// The current target, or nullptr. Transient.
    Game::IDamagable* Enemy() const;

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Subscribe(bool on);
    /// The agent is active, enabled and on the walkable surface.
    bool AgentUsable() const;
    void StopAgent(bool stopped);
    Engine::Routine AttackEnemy();
    Engine::Routine Regroup();

    Engine::Ref<Engine::Component> enemy_;
    /// The player whose Attacked this member listens to.
    Engine::Ref<Game::Player> player_;
    bool subscribed_ = false;
};

}  // namespace Quillomb::Family
