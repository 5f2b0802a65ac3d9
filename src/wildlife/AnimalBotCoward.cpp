/*
 * Runs the coward's flight. Until a hit sets currentCowardice, Update keeps it wandering;
 * afterwards an enemy in range sends it into RunAway, which sets speed and destination and passes
 * straight on to RunningAway. RunRoutine then times the dash and the slower rest of the run, and
 * restedAt carries the breathlessness over into later runs.
 */
#include "wildlife/AnimalBotCoward.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"

namespace Quillomb::Game {

void AnimalBotCoward::OnEnable() {
    ResetOnEnable();
    currentCowardice = false;
    restedAt = 0;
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
    // Skipped while already running, so that one flight keeps its destination and starts only one
    // RunRoutine.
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
                a->SetSpeed(OutOfBreath() ? speed : 3 * speed);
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
    currentCowardice = true;
    FinishHit();
}

bool AnimalBotCoward::OutOfBreath() const {
    // Strictly less, so it can dash again at exactly restedAt, and the 0 set on enabling means
    // rested.
    return world().time().time() < restedAt;
}

Engine::Routine AnimalBotCoward::RunRoutine() {
    constexpr float kRunSeconds = 5;
    float left = kRunSeconds;
    if (!OutOfBreath()) {
        // Clamped so that the time left cannot go negative. With the defaults, a run starting at 0
        // s dashes until 3.5 s, walks the remaining 1.5 s and ends at 5 s, while restedAt is 8.5
        // s; a run starting at 5 s is therefore at walking speed throughout.
        const float dash = std::clamp(dashSeconds, 0.0f, kRunSeconds);
        co_await Engine::WaitForSeconds{dash};
        left -= dash;
        restedAt = world().time().time() + restSeconds;
        // Still fleeing: on at its walking speed.
        if (currentState == State::RunningAway)
            if (Engine::NavMeshAgent* a = agent.get()) a->SetSpeed(speed);
    }
    co_await Engine::WaitForSeconds{left};
    SetState(State::Idle);
}

}  // namespace Quillomb::Game
