#include "wildlife/AnimalBotPeasful.h"

#include "engine/core/GameObject.h"
#include "utils/Timer.h"

namespace Quillomb::Game {

void AnimalBotPeasful::OnEnable() {
    ResetOnEnable();
    currentAgressiveness = false;
}

void AnimalBotPeasful::Start() {
    SetUpOnFirstFrame(true);
    currentState = State::Idle;
}

void AnimalBotPeasful::Update() {
    if (CurrHealth() <= 0) return;
    if (!Enemy() || !currentAgressiveness || SqrDistanceToEnemy() >= pursueRangeSqrDist) {
        SetState(State::Move);
        return;
    }
    if (currentState == State::Attacking) return;
    if (SqrDistanceToEnemy() < attackRangeSqrDist) {
        if (timerAttack && timerAttack->Ready()) {
            timerAttack->Reset();
            SetState(State::Attack);
        }
        return;
    }
    SetState(State::Pursue);
}

void AnimalBotPeasful::SetState(State newState) {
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

void AnimalBotPeasful::GetHit(IDamagable* damager, float damage) {
    if (!TakeHit(damager, damage)) return;
    currentAgressiveness = true;
    FinishHit();
}

Engine::Routine AnimalBotPeasful::AttackingRoutine() {
    co_await Engine::WaitForSeconds{1.5f};
    SetState(State::Idle);
}

}  // namespace Quillomb::Game
