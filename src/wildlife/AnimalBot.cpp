/*
 * Runs the animal as a state machine: each frame Update picks a state from health, target and
 * squared distance, and SetState stores it and performs its actions. Attack passes straight on to
 * Attacking, whose routine leads back to Idle after 1.5 s.
 */
#include "wildlife/AnimalBot.h"

#include "engine/core/GameObject.h"
#include "utils/Timer.h"

namespace Quillomb::Game {

void AnimalBot::OnEnable() {
    ResetOnEnable();
    // A life may have ended mid-strike, when the routine that ends Attacking was stopped.
    currentState = State::Idle;
}

void AnimalBot::Start() {
    SetUpOnFirstFrame(false);
    currentState = State::Idle;
}

void AnimalBot::Update() {
    // A dead animal picks no new state while its carcass lies there.
    if (CurrHealth() <= 0) return;
    if (!Enemy() || !Agressive() || SqrDistanceToEnemy() >= pursueRangeSqrDist) {
        SetState(State::Move);
        return;
    }
    // The range test above comes first, so a target that gets away ends this state early.
    if (currentState == State::Attacking) return;
    if (SqrDistanceToEnemy() < attackRangeSqrDist) {
        // While the cooldown runs, no state is set and the last one holds: with 2 s between
        // strikes and 1.5 s of Attacking, about 0.5 s remain in Idle.
        if (timerAttack && timerAttack->Ready()) {
            timerAttack->Reset();
            SetState(State::Attack);
        }
        return;
    }
    SetState(State::Pursue);
}

void AnimalBot::SetState(State newState) {
    currentState = newState;
    switch (newState) {
        case State::Idle:
            IdleActions();
            break;
        case State::Move:
            MoveActions(20);
            break;
        case State::Attack:
            AttackActions();
            // The strike may have taken this bot out of the world.
            if (currentState == State::Attack && gameObject().activeInHierarchy())
                SetState(State::Attacking);
            break;
        case State::Death:
            DeathActions(false);
            break;
        case State::Pursue:
            PursueActions();
            break;
        case State::Attacking:
            StartRoutine(AttackingRoutine());
            break;
    }
}

void AnimalBot::GetHit(IDamagable* damager, float damage) {
    // False for an animal already dead, so death and its rewards are handled once.
    if (!TakeHit(damager, damage)) return;
    FinishHit();
}

Engine::Routine AnimalBot::AttackingRoutine() {
    co_await Engine::WaitForSeconds{1.5f};
    SetState(State::Idle);
}

}  // namespace Quillomb::Game
