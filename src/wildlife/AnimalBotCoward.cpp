/*
 * Each frame Update chooses between wandering and fleeing, and SetState both records the new state
 * and runs its action at once. A hit raises currentCowardice; with it set and the enemy inside the
 * squared attack range, RunAway speeds up the agent, picks a distant destination and passes
 * straight on to RunningAway, whose routine returns to Idle after 5 seconds.
 */
#include "wildlife/AnimalBotCoward.h"

#include "engine/nav/NavMeshAgent.h"

namespace Quillomb::Game {

void AnimalBotCoward::OnEnable() {
    ResetOnEnable();
    currentCowardice = false;
    // A life may have ended mid-dash, when the routine that ends RunningAway was stopped.
    currentState = State::Idle;
}

void AnimalBotCoward::Start() {
    SetUpOnFirstFrame(false);
    currentState = State::Idle;
}

void AnimalBotCoward::Update() {
    if (CurrHealth() <= 0) return;
    if (!Enemy() || SqrDistanceToEnemy() >= attackRangeSqrDist || !currentCowardice) {
        SetState(State::Move);
        return;
    }
    // A dash in progress is left alone: entering RunAway on every frame would keep changing the
    // destination and start another routine each time.
    if (currentState != State::RunningAway) SetState(State::RunAway);
}

void AnimalBotCoward::SetState(State newState) {
    currentState = newState;
    switch (newState) {
        case State::Idle:
            IdleActions();
            break;
        case State::Move:
            MoveActions(30);
            break;
        case State::Death:
            DeathActions(true);
            break;
        case State::RunAway: {
            Engine::NavMeshAgent* a = agent.get();
            if (a) {
                if (a->isStopped()) a->SetIsStopped(false);
                a->SetSpeed(3 * speed);
            }
            SetAnimatorSpeed(a ? a->velocity().magnitude() : 0.0f);
            if (AgentReady()) a->SetDestination(FindNewDestination(100));
            SetState(State::RunningAway);
            break;
        }
        case State::RunningAway:
            StartRoutine(RunRoutine());
            break;
    }
}

void AnimalBotCoward::GetHit(IDamagable* damager, float damage) {
    if (!TakeHit(damager, damage)) return;
    // Raised only after TakeHit accepts the hit, so a dead animal's flag stays as it was.
    currentCowardice = true;
    FinishHit();
}

Engine::Routine AnimalBotCoward::RunRoutine() {
    co_await Engine::WaitForSeconds{5};
    SetState(State::Idle);
}

}  // namespace Quillomb::Game
