#pragma once
// An animal that quest content brings along: it follows the player's animal, attacks whatever
// the player hits (once a game second while within reach) and jumps back behind the player
// when it falls more than 120 m behind. Hits never lower its health.

#include "engine/core/World.h"
#include "player/IDamagable.h"

namespace Engine {
class Animal;
class AnimalAI;
class AnimalAttackTrigger;
class NavMeshAgent;
}  // namespace Engine

namespace Quillomb::Data::Levels {

class QuestBotFollower : public Engine::Behaviour, public Game::IDamagable {
  public:
    enum class State : std::int32_t { Follow = 0, Attack = 1, Dead = 2, No = 3 };
    /// Metres behind the player beyond which it jumps back.
    static constexpr float kCatchUpDistance = 120;

    float maxHealth = 10;
    float health = 10;
    float damage = 1;
    float attackRangeDist = 4;
    /// Steers toward a target when present; otherwise the agent is sent there every frame.
    Engine::Ref<Engine::AnimalAI> animalAI;
    Engine::Ref<Engine::Transform> playerTransform;
    Engine::Ref<Engine::NavMeshAgent> agent;
    Engine::Ref<Engine::Animal> animal;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger1;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger2;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger3;
    State currentState = State::No;
    /// The current target (an IDamagable component), or none.
    Engine::Ref<Engine::Component> enemy;
    float attackRangeSqrDist = 16;

    void GetHit(Game::IDamagable* damager, float damage) override;
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return health <= 0; }

    void SetState(State state);
    void FindEnemy(Engine::Component& target);
    void FollowPlayer();
    bool IsInAttackRange() const;
    void Teleport();

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    Engine::Routine GoToPlayer();
    Engine::Routine GetCloserAndAttack();
    Game::IDamagable* Enemy() const;
    void SetAgentMoving(bool moving);
    void SetGoal(Engine::Transform* goal);

    Engine::RoutineHandle attackEnemyCoroutine;
    Engine::Ref<Engine::Transform> goal_;
    bool subscribed_ = false;
};

}  // namespace Quillomb::Data::Levels
