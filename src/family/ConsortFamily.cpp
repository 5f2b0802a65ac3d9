/*
 * Decides where the member's AI goes through a small state machine fed by the player's events.
 * Start gathers the references, enters Follow, subscribes and launches Regroup. An event stores
 * its target in enemy_ through FindEnemy, and SetState then starts AttackEnemy, which reads enemy_
 * again on each pass and returns to Follow once the target is gone or dead. OnDisable drops the
 * subscriptions and stops the routines. Update runs beside the states and moves the body only
 * while the animal swims with its agent off the nav mesh.
 */
#include "family/ConsortFamily.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAI.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/nav/NavMeshAgent.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace Quillomb::Family {

namespace {

float Dot(Engine::Quaternion a, Engine::Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Spherical interpolation from `a` towards `b` by `t` (0..1), along the shorter arc.
Engine::Quaternion Slerp(Engine::Quaternion a, Engine::Quaternion b, float t) {
    float d = Dot(a, b);
    // A quaternion and its negation are the same rotation, so flipping b when the dot product is
    // negative, say -0.8 to 0.8, picks the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // Near 1 the sine of the angle approaches zero and the division would blow up, so almost equal
    // rotations keep the linear weights. This also keeps acos from seeing a value rounded above 1.
    // With a 60 degree angle and t = 0.5 both weights are 0.5 / 0.866, about 0.577.
    if (d < 0.9995f) {
        const float theta = std::acos(d), s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Engine::Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                         a.w * wa + b.w * wb};
    // The linear weights give a result slightly shorter than unit length, so it is normalised; a
    // zero length falls back to a.
    const float n = std::sqrt(Dot(q, q));
    return n > 0 ? Engine::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : a;
}

}  // namespace

void ConsortFamily::GetHit(IDamagable* /*damager*/, float /*damage*/) {
    if (health <= 0) SetState(State::Dead);
}

Engine::Transform& ConsortFamily::Position() {
    return transform();
}

Game::IDamagable* ConsortFamily::Enemy() const {
    // A cross-cast from the component to its damage interface; null when enemy_ is empty or its
    // component cannot be damaged.
    return dynamic_cast<Game::IDamagable*>(enemy_.get());
}

void ConsortFamily::Start() {
    health = maxHealth;
    animalAI = GetComponent<Engine::AnimalAI>();
    animal = GetComponent<Engine::Animal>();
    agent = gameObject().GetComponentInChildren<Engine::NavMeshAgent>(true);
    attackRangeSqrDist = attackRangeDist * attackRangeDist;
    // Must be read before SetState(Follow) below, which writes this value back to the agent.
    if (agent) stoppingDisst = agent->stoppingDistance();
    if (Game::GameState* hub = Game::GameState::instance()) {
        if (hub->player) playerTransform = &hub->player->transform();
        player_ = hub->player;
        playerAttackTrigger1 = hub->playerAttackTrigger1;
        playerAttackTrigger2 = hub->playerAttackTrigger2;
        playerAttackTrigger3 = hub->playerAttackTrigger3;
    }
    // Follow returns early when it is already the current state, so the state is first set to No
    // to make the entry steps run.
    currentState = State::No;
    SetState(State::Follow);
    Subscribe(true);
    StartRoutine(Regroup());
}

void ConsortFamily::OnDisable() {
    Subscribe(false);
    StopAllRoutines();
}

void ConsortFamily::Subscribe(bool on) {
    // Makes repeated calls harmless: handlers are neither added twice nor removed without having
    // been added.
    if (on == subscribed_) return;
    subscribed_ = on;
    for (auto* trigger :
         {playerAttackTrigger1.get(), playerAttackTrigger2.get(), playerAttackTrigger3.get()}) {
        if (!trigger) continue;
        if (on)
            trigger->EnemyAttacked.Add(this, &ConsortFamily::FindEnemy);
        else
            trigger->EnemyAttacked.Remove(this, &ConsortFamily::FindEnemy);
    }
    if (Game::Player* player = player_.get()) {
        if (on)
            player->Attacked.Add(this, &ConsortFamily::DefendPlayer);
        else
            player->Attacked.Remove(this, &ConsortFamily::DefendPlayer);
    }
}

void ConsortFamily::FollowPlayer() {
    if (animalAI) animalAI->SetTarget(playerTransform.get());
}

void ConsortFamily::FindEnemy(Engine::Component& target) {
    // Stored before the state changes because AttackEnemy takes its target from here. If the
    // member is attacking already, SetState does nothing and the running routine turns to the new
    // target on its next pass, up to a second later.
    enemy_ = &target;
    Game::IDamagable* e = Enemy();
    if (e && !e->IsDead())
        SetState(State::Attack);
    else if (health > 0)
        SetState(State::Follow);
}

void ConsortFamily::DefendPlayer(Engine::Component& attacker) {
    if (dynamic_cast<ConsortFamily*>(&attacker)) return;
    FindEnemy(attacker);
}

bool ConsortFamily::AgentUsable() const {
    const Engine::NavMeshAgent* a = agent.get();
    return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

void ConsortFamily::StopAgent(bool stopped) {
    if (AgentUsable()) agent->SetIsStopped(stopped);
}

void ConsortFamily::SetState(State state) {
    switch (state) {
        case State::Follow:
            if (currentState == State::Follow) return;
            currentState = State::Follow;
            if (agent) agent->SetStoppingDistance(stoppingDisst);
            if (attackEnemyCoroutine) StopRoutine(attackEnemyCoroutine);
            StopAgent(false);
            FollowPlayer();
            return;
        case State::Attack:
            if (currentState == State::Attack) return;
            currentState = State::Attack;
            attackEnemyCoroutine = StartRoutine(AttackEnemy());
            StopAgent(false);
            return;
        case State::Dead:
            if (currentState == State::Dead) return;
            currentState = State::Dead;
            if (attackEnemyCoroutine) StopRoutine(attackEnemyCoroutine);
            StopAgent(true);
            return;
        case State::No:
            return;
    }
}

Engine::Routine ConsortFamily::AttackEnemy() {
    for (;;) {
        Game::IDamagable* e = Enemy();
        if (!e || e->IsDead()) {
            // This routine is ending by itself: Follow must not stop it from inside.
            attackEnemyCoroutine = {};
            if (health > 0) SetState(State::Follow);
            co_return;
        }
        Engine::Transform& target = e->Position();
        const Engine::Vector3 to = target.position() - transform().position();
        // Compares squared lengths to avoid a root: with a reach of 4 a target 3 m away gives 9 <
        // 16 and is struck, while one 5 m away gives 25 and is approached. The squared reach is
        // computed once in Start, so a later change to attackRangeDist has no effect here.
        if (to.sqrMagnitude() < attackRangeSqrDist) {
            transform().LookAt(target.position());
            e->GetHit(this, damage);
            if (animal) animal->SetAttack1(true);
        } else if (animalAI) {
            animalAI->SetTarget(&target);
        }
        // Both branches wait, so the chase target is also refreshed only once per interval.
        co_await Engine::WaitForSeconds{ATTACK_SECONDS};
    }
}

Engine::Routine ConsortFamily::Regroup() {
    for (;;) {
        co_await Engine::WaitForSeconds{REGROUP_SECONDS};
        Engine::Transform* player = playerTransform.get();
        if (player && Engine::Vector3::Distance(transform().position(), player->position()) >
                          REGROUP_DISTANCE) {
            // Four metres behind the player and three up: a player at the origin facing +z gives
            // (0, 3, -4).
            const Engine::Vector3 at =
                player->position() - player->forward() * 4 + Engine::Vector3{0, 3, 0};
            transform().SetPosition(at);
            if (agent) agent->Warp(at);
            if (animal) animal->swimWorkaround = false;
        }
        if (!gameObject().activeInHierarchy()) co_return;
    }
}

void ConsortFamily::Update() {
    const Engine::NavMeshAgent* a = agent.get();
    const bool onSurface = a && a->isOnNavMesh() && a->enabled();
    // The timer counts one unbroken stretch of swimming off the surface; any frame that fails
    // these conditions starts it again from zero.
    if (onSurface || !animal || !animal->isSwimming()) {
        timerSwimKostil = 0;
        return;
    }
    Engine::Transform* player = playerTransform.get();
    if (!player) return;
    const float dt = world().time().deltaTime();
    timerSwimKostil += dt;
    const float d = Engine::Vector3::Distance(transform().position(), player->position());
    // Beyond 5 m the member first waits out two seconds, with only the timer running, before it
    // steers itself.
    if (d > 5 && timerSwimKostil > 2) {
        Engine::Vector3 look = player->position() - transform().position();
        // Flattened so that the member turns without pitching up or down; the length test below
        // skips a player straight above or below, where no heading is left.
        look.y = 0;
        if (look.sqrMagnitude() > 0)
            transform().SetRotation(
                Slerp(transform().rotation(), Engine::Quaternion::LookRotation(look), 0.01f));
        // A forward step given in the member's own axes, as the body's swim stroke moves it.
        transform().Translate(transform().TransformDirection(transform().forward() * dt));
    } else if (d < 5) {
        // Close to the player it stops stepping forward and eases towards the player's own
        // heading. The turn covers 1% of the remaining arc per frame, not per second: after 60
        // frames about 55% of the angle to a fixed heading is left.
        timerSwimKostil = 0;
        transform().SetRotation(Slerp(transform().rotation(), player->rotation(), 0.01f));
    }
}

}  // namespace Quillomb::Family
