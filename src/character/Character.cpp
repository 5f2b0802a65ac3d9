/*
 * Turns stored control requests into physics, animation, sound and damage, serving at most one
 * action per frame. Awake looks up the parts, and later uses check them for null, so a missing
 * part drops only its own effect. Update reads the requests, while timed routines clear the lock
 * flags it sets. Hits and healing arrive outside Update and steer it through down_, which Fall
 * sets and GetUp clears.
 */
#include "character/Character.h"

#include <cmath>

#include "character/CharacterDamager.h"
#include "character/CharacterStats.h"
#include "character/ChracterAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

void Character::Awake() {
    damager = gameObject().GetComponentInChildren<CharacterDamager>(true);
    animator = gameObject().GetComponent<ChracterAnimator>();
    rb = gameObject().GetComponent<Engine::Rigidbody>();
    stats = gameObject().GetComponent<CharacterStats>();
    // An owner set beforehand is kept. The weapon compares this transform's position with an
    // entering unit's to leave out the character itself.
    if (CharacterDamager* d = damager.get(); d && !d->character) d->character = &transform();
}

bool Character::IsGrounded() const {
    Engine::Physics& physics = world().Service<Engine::Physics>();
    for (const auto& probe : checkGroundPos)
        if (const Engine::Transform* p = probe.get())
            if (physics.CheckSphere(p->position(), kProbeRadius, groundMask,
                                    Engine::QueryTriggerInteraction::Ignore))
                return true;
    return false;
}

void Character::Update() {
    grounded = IsGrounded();
    if (down_) {
        // Lying, it does nothing asked of it; nothing waits for it to get up.
        jump_ = attack_ = false;
        return;
    }
    // Requests stay stored during the lock, so a jump asked for along with an attack can follow
    // it, unless SetJump or a fall clears it.
    if (justAttacked) return;
    ChracterAnimator* anim = animator.get();
    const bool steering =
        std::abs(vertical_) > kMoveThreshold || std::abs(horizontal_) > kMoveThreshold;
    if (attack_ && grounded) {
        attack_ = false;
        justAttacked = true;
        StartRoutine(Unlock(&Character::justAttacked, kAttackLock));
        if (anim) anim->SetState(ChracterAnimator::State::Attack);
        if (CharacterDamager* d = damager.get()) d->Attack(this, stats ? stats->damage : 0);
        Engine::Random& random = world().random();
        const char* sound = ATTACK_SOUNDS[static_cast<std::size_t>(
            random.Range(0, static_cast<int>(ATTACK_SOUNDS.size())))];
        PlaySound(sound);
        return;
    }
    // Just after take-off the probes can still touch the ground; without the justJumped test, Move
    // would overwrite the velocity the impulse gave.
    if (!attack_ && grounded && !jump_ && !justJumped && steering) {
        Move(vertical_, horizontal_);
        if (anim) anim->SetState(ChracterAnimator::State::Move);
        return;
    }
    if (!attack_ && grounded && !steering && !jump_ && !justJumped) {
        if (anim) anim->SetState(ChracterAnimator::State::Idle);
        return;
    }
    if (jump_ && grounded && !justJumped) {
        jump_ = false;
        justJumped = true;
        StartRoutine(Unlock(&Character::justJumped, kJumpLock));
        if (Engine::Rigidbody* body = rb.get()) {
            // With unit axes the sum is about 2.24 long, so a jumpForce of 300 splits into roughly
            // 268 up and 134 forward.
            const Engine::Vector3 way = transform().forward() + transform().up() * 2.0f;
            body->AddForce(way.normalized() * (stats ? stats->jumpForce : 0),
                           Engine::ForceMode::Impulse);
        }
        if (anim) anim->SetState(ChracterAnimator::State::InAir);
        PlaySound(JUMP_SOUND);
    }
}

void Character::Move(float vertical, float horizontal) {
    Engine::Rigidbody* body = rb.get();
    if (!body) return;
    const Engine::Transform& t = transform();
    // The forward axis as the placement transforms it, scale included.
    const Engine::Vector3 forward = t.TransformPoint(Engine::Vector3::forward()) - t.position();
    // Replaces vertical speed too, so Update calls this only when grounded. At scale 1, speed 3
    // and vertical 0.5 give 1.5 metres per second.
    body->SetVelocity(forward * ((stats ? stats->speed : 0) * vertical));
    if (std::abs(horizontal) > kTurnThreshold) {
        const float degrees = world().time().deltaTime() * kTurnRate * horizontal;
        body->MoveRotation(body->rotation() *
                           Engine::Quaternion::AngleAxis(degrees, Engine::Vector3::up()));
    }
}

void Character::GetHit(IDamagable* /*damager*/, float damage) {
    if (down_) return;
    // Health has no lower bound: 5 minus a hit of 10 stores -5, which healing must first make up.
    if (CharacterStats* s = stats.get()) s->SetHealth(s->health - damage);
    PlaySound(GET_HIT_SOUND);
    if (IsDead()) Fall();
}

void Character::AddHealth(float value) {
    if (CharacterStats* s = stats.get()) s->SetHealth(s->health + value);
    // From -5, adding 3 leaves it lying at -2; adding 10 gives 5, and GetUp then fills it to
    // maxHealth.
    if (down_ && !IsDead()) GetUp();
}

void Character::Fall() {
    down_ = true;
    // Whatever was asked of it goes: it lies where it fell.
    horizontal_ = vertical_ = 0;
    jump_ = attack_ = false;
    // Vertical speed is kept, so a body struck down in mid-air still drops.
    if (Engine::Rigidbody* body = rb.get()) body->SetVelocity({0, body->velocity().y, 0});
    if (ChracterAnimator* anim = animator.get()) anim->SetState(ChracterAnimator::State::Death);
    getUp_ = StartRoutine(GetUpLater());
}

Engine::Routine Character::GetUpLater() {
    co_await Engine::WaitForSeconds{secondsDown};
    GetUp();
}

void Character::GetUp() {
    // When AddHealth gets here first, the wait must end; left running, it would call GetUp again
    // and could cut short a later fall.
    StopRoutine(getUp_);
    down_ = false;
    if (CharacterStats* s = stats.get(); s && s->health < s->maxHealth) s->SetHealth(s->maxHealth);
    if (ChracterAnimator* anim = animator.get()) anim->GetUp();
}

void Character::OnEnable() {
    // Routines end with the object: one that lay down when it went away gets up later anew.
    if (down_) getUp_ = StartRoutine(GetUpLater());
}

Engine::Transform& Character::Position() {
    return transform();
}

bool Character::IsDead() const {
    const CharacterStats* s = stats.get();
    // Without stats it counts as alive, so GetHit never leads to Fall.
    return s && s->health <= 0;
}

Engine::Routine Character::Unlock(bool Character::*flag, float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    this->*flag = false;
}

void Character::PlaySound(const char* name) {
    Engine::Random& random = world().random();
    // Both values are drawn before the controller check, so the world's random sequence advances
    // even when nothing plays.
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play(name, volume, pitch);
}

}  // namespace Quillomb::Game
