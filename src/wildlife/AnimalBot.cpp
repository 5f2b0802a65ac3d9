/*
 * Runs the hostile animal as a state machine. Each frame Update chooses a state from health, the
 * distance to the enemy and the strike cooldown, and SetState records it and runs its entry
 * actions. WindUp and Attacking each start a routine that moves the state on after a wait; Update
 * holds back during both while the enemy stays within the pursue range. The squared ranges and
 * component references it reads are filled by the first-frame set-up in Start.
 */
#include "wildlife/AnimalBot.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "settings/SoundController.h"
#include "utils/Timer.h"

namespace Quillomb::Game {

void AnimalBot::OnEnable() {
    ResetOnEnable();
    // A life may have ended mid-strike, when the routine that ends Attacking was stopped.
    currentState = State::Idle;
    picked_ = bitten_ = false;
}

void AnimalBot::Start() {
    SetUpOnFirstFrame(false);
    currentState = State::Idle;
}

void AnimalBot::Update() {
    if (CurrHealth() <= 0) return;
    // Losing the enemy also breaks off a wind-up: the state becomes Move, and a WindUpRoutine that
    // wakes in another state ends without biting.
    if (!Enemy() || !Agressive() || SqrDistanceToEnemy() >= pursueRangeSqrDist) {
        picked_ = bitten_ = false;
        SetState(State::Move);
        return;
    }
    GoForEnemy();
    if (currentState == State::Attacking || currentState == State::WindUp) return;
    if (SqrDistanceToEnemy() < attackRangeSqrDist) {
        if (timerAttack && timerAttack->Ready()) {
            // The timer is not reset on this path. WindUpRoutine resets it when the bite lands, so
            // a wind-up that misses costs no cooldown.
            if (!bitten_ && windUpTime > 0) {
                SetState(State::WindUp);
                return;
            }
            timerAttack->Reset();
            SetState(State::Attack);
        }
        return;
    }
    SetState(State::Pursue);
}

// Entry actions run on every call, even for the state already set. Update relies on this to
// refresh speed and destination each frame in Move and Pursue.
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
            bitten_ = true;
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
        case State::WindUp:
            if (Engine::NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
            FaceEnemy();
            SetAnimatorSpeed(0);
            StartRoutine(WindUpRoutine());
            break;
    }
}

void AnimalBot::GetHit(IDamagable* damager, float damage) {
    if (!TakeHit(damager, damage)) return;
    FinishHit();
}

void AnimalBot::GoForEnemy() {
    if (picked_) return;
    picked_ = true;
    // Only the player's own animal hears it as a warning; fights with family stay quiet.
    auto* target = dynamic_cast<Engine::Component*>(Enemy());
    if (!target || target->gameObject().tag.find("Player") == std::string::npos) return;
    Engine::Random& random = world().random();
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play(growlSound, volume, pitch);
}

void AnimalBot::FaceEnemy() {
    IDamagable* e = Enemy();
    if (!e) return;
    transform().LookAt(e->Position().position());
    const Engine::Vector3 euler = transform().eulerAngles();
    // Keeps only the heading, so a target standing higher or lower does not tilt the body.
    transform().SetEulerAngles({0, euler.y, 0});
}

Engine::Routine AnimalBot::WindUpRoutine() {
    co_await Engine::WaitForSeconds{windUpTime};
    if (currentState != State::WindUp || CurrHealth() <= 0) co_return;
    // The bite lands only on a target still within reach; one that stepped away is pursued
    // again, and the next approach winds up anew.
    if (Enemy() && SqrDistanceToEnemy() < attackRangeSqrDist && timerAttack) {
        timerAttack->Reset();
        SetState(State::Attack);
    } else {
        SetState(State::Idle);
    }
}

Engine::Routine AnimalBot::AttackingRoutine() {
    // Shorter than the 2 s cooldown: after a strike at 0 s the bot is free to pursue from 1.5 s
    // and can strike again from 2 s.
    co_await Engine::WaitForSeconds{1.5f};
    SetState(State::Idle);
}

}  // namespace Quillomb::Game
