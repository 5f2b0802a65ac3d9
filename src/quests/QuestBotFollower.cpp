/*
 * Moves the companion between following and fighting. Start takes the player and the attack
 * triggers from the hub, enters Follow and starts the catch-up routine. A strike reported by a
 * trigger reaches FindEnemy, which picks the state; SetState starts or stops the attack routine,
 * and that routine returns to Follow by itself once the enemy is gone or dead. Both modes steer
 * through SetGoal, which serves the locomotion AI or, without one, the agent in Update.
 */
#include "quests/QuestBotFollower.h"

#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAI.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/nav/NavMeshAgent.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace Quillomb::Data::Levels {

void QuestBotFollower::Start() {
    health = maxHealth;
    animalAI = gameObject().GetComponent<Engine::AnimalAI>();
    animal = gameObject().GetComponent<Engine::Animal>();
    agent = gameObject().GetComponentInChildren<Engine::NavMeshAgent>();
    // Squared once for IsInAttackRange: 4 m becomes 16. Changing attackRangeDist later has no
    // effect.
    attackRangeSqrDist = attackRangeDist * attackRangeDist;
    if (Game::GameState* hub = Game::GameState::instance()) {
        if (Game::Player* p = hub->player.get()) playerTransform = &p->transform();
        playerAttackTrigger1 = hub->playerAttackTrigger1;
        playerAttackTrigger2 = hub->playerAttackTrigger2;
        playerAttackTrigger3 = hub->playerAttackTrigger3;
    }
    // Reset first, since SetState(Follow) does nothing when Follow is already set.
    currentState = State::No;
    SetState(State::Follow);
    for (auto* trigger :
         {playerAttackTrigger1.get(), playerAttackTrigger2.get(), playerAttackTrigger3.get()})
        if (trigger) trigger->EnemyAttacked.Add(this, &QuestBotFollower::FindEnemy);
    subscribed_ = true;
    StartRoutine(GoToPlayer());
    // GoToPlayer waits ten seconds before its first check, so an early one is made here.
    Teleport();
}

void QuestBotFollower::OnDisable() {
    if (subscribed_)
        for (auto* trigger :
             {playerAttackTrigger1.get(), playerAttackTrigger2.get(), playerAttackTrigger3.get()})
            if (trigger) trigger->EnemyAttacked.Remove(this, &QuestBotFollower::FindEnemy);
    subscribed_ = false;
    StopAllRoutines();
}

void QuestBotFollower::Update() {
    // Without the locomotion AI the agent itself is steered to the goal.
    if (animalAI) return;
    Engine::NavMeshAgent* a = agent.get();
    Engine::Transform* g = goal_.get();
    // A stopped agent gets no goal, so SetAgentMoving(false) also ends the steering here.
    if (a && g && a->isActiveAndEnabled() && a->isOnNavMesh() && !a->isStopped())
        a->SetDestination(g->position());
}

void QuestBotFollower::GetHit(Game::IDamagable* /*damager*/, float /*damage*/) {
    if (health <= 0) SetState(State::Dead);
}

Game::IDamagable* QuestBotFollower::Enemy() const {
    // The Ref holds a component, so its damage interface is asked for at each use; no enemy gives
    // null.
    return dynamic_cast<Game::IDamagable*>(enemy.get());
}

void QuestBotFollower::SetAgentMoving(bool moving) {
    Engine::NavMeshAgent* a = agent.get();
    if (a && a->isActiveAndEnabled() && a->isOnNavMesh()) a->SetIsStopped(!moving);
}

void QuestBotFollower::SetGoal(Engine::Transform* goal) {
    goal_ = goal;
    if (Engine::AnimalAI* ai = animalAI.get()) ai->SetTarget(goal);
}

void QuestBotFollower::SetState(State state) {
    switch (state) {
        case State::Dead:
            if (currentState == State::Dead) return;
            StopRoutine(attackEnemyCoroutine);
            currentState = State::Dead;
            SetAgentMoving(false);
            return;
        case State::Attack:
            // A running attack takes over a new enemy without a restart, because it reads the
            // enemy afresh on each pass.
            if (currentState == State::Attack) return;
            // Set before the routine starts, since the routine may put the state back to Follow.
            currentState = State::Attack;
            attackEnemyCoroutine = StartRoutine(GetCloserAndAttack());
            SetAgentMoving(true);
            return;
        case State::Follow:
            if (currentState == State::Follow) return;
            StopRoutine(attackEnemyCoroutine);
            currentState = State::Follow;
            SetAgentMoving(true);
            FollowPlayer();
            return;
        case State::No:
            return;
    }
}

void QuestBotFollower::FindEnemy(Engine::Component& target) {
    // The player's strike may touch the companion itself: that is no enemy.
    if (&target.gameObject() == &gameObject()) return;
    // Stored before the state change, as the attack routine reads it.
    enemy = &target;
    Game::IDamagable* e = Enemy();
    if (e && !e->IsDead())
        SetState(State::Attack);
    else if (health > 0)
        SetState(State::Follow);
}

void QuestBotFollower::FollowPlayer() {
    SetGoal(playerTransform.get());
}

bool QuestBotFollower::IsInAttackRange() const {
    Game::IDamagable* e = Enemy();
    if (!e) return false;
    const Engine::Vector3 d = e->Position().position() - transform().position();
    // With a range of 4 m, an enemy at 3 m gives 9 < 16 and is in reach; at exactly 4 m it is not.
    return d.sqrMagnitude() < attackRangeSqrDist;
}

Engine::Routine QuestBotFollower::GetCloserAndAttack() {
    for (;;) {
        Game::IDamagable* e = Enemy();
        if (!e || e->IsDead()) {
            if (health > 0) {
                // Follow through the state change, which stops this routine: end here first.
                currentState = State::Follow;
                SetAgentMoving(true);
                FollowPlayer();
            }
            co_return;
        }
        if (IsInAttackRange()) {
            transform().LookAt(e->Position().position());
            e->GetHit(this, damage);
            if (Engine::Animal* a = animal.get()) a->SetAttack1(true);
        } else {
            SetGoal(&e->Position());
        }
        // Paces both branches: one hit per pass, and while closing in the reach is tested just as
        // often.
        co_await Engine::WaitForSeconds{1.0f};
    }
}

void QuestBotFollower::Teleport() {
    Engine::Transform* player = playerTransform.get();
    if (!player) return;
    if (Engine::Vector3::Distance(transform().position(), player->position()) <= kCatchUpDistance)
        return;
    // Four metres behind and three above: a player at (10, 0, 20) with forward (0, 0, 1) puts it
    // at (10, 3, 16).
    const Engine::Vector3 to =
        player->position() - player->forward() * 4.0f + Engine::Vector3::up() * 3.0f;
    transform().SetPosition(to);
    // The agent is moved along with the transform, so that both agree on the new place.
    if (Engine::NavMeshAgent* a = agent.get()) a->Warp(to);
    if (Engine::Animal* a = animal.get()) a->swimWorkaround = false;
}

Engine::Routine QuestBotFollower::GoToPlayer() {
    while (gameObject().activeInHierarchy()) {
        co_await Engine::WaitForSeconds{10.0f};
        Teleport();
    }
}

}  // namespace Quillomb::Data::Levels
