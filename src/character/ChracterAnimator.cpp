/*
 * Translates a character state into animator parameters. SetState first lets Find fill in missing
 * references, then writes the parameters of the requested state, and returns without effect when
 * there is no animator. "Running" and "Attacking" also serve as memory between calls: they tell
 * whether the state is being entered or merely repeated. "Death" is cleared by Start and GetUp
 * alone, so the other states leave it as it was.
 */
#include "character/ChracterAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "player/IControlable.h"

namespace Quillomb::Game {

// Looks up only the references that are still empty, so ones set beforehand are kept and a failed
// search is tried again on the next call. The first live component that implements IControlable is
// taken.
void ChracterAnimator::Find() {
    if (!controlable)
        for (const auto& c : gameObject().components())
            if (c->IsAlive() && dynamic_cast<IControlable*>(c.get())) {
                controlable = c.get();
                break;
            }
    if (!animator) animator = gameObject().GetComponentInChildren<Engine::Animator>(true);
}

void ChracterAnimator::Awake() {
    // The XOR gives a seed different from the world's own, yet the same world seed still yields
    // the same picks.
    random_.Seed(world().random().seed() ^ 0x5a17c0deu);
}

void ChracterAnimator::Start() {
    Find();
    if (Engine::Animator* a = animator.get()) a->SetBool("Death", false);
}

void ChracterAnimator::GetUp() {
    Find();
    if (Engine::Animator* a = animator.get()) a->SetBool("Death", false);
    SetState(State::Idle);
}

void ChracterAnimator::ClearMotion(Engine::Animator& a) {
    a.SetFloat("Speed", 0);
    a.SetFloat("Turn", 0);
    a.SetBool("Attacking", false);
    a.SetBool("Running", false);
}

void ChracterAnimator::SetState(State state) {
    Find();
    Engine::Animator* a = animator.get();
    if (!a) return;
    Engine::Random& random = random_;
    switch (state) {
        case State::Idle:
            a->SetInteger("Rnd", random.Range(0, 5));
            ClearMotion(*a);
            a->SetBool("Jumping", false);
            break;
        case State::Move: {
            const auto* unit = dynamic_cast<IControlable*>(controlable.get());
            a->SetFloat("Speed", unit ? unit->Vertical() : 0);
            a->SetFloat("Turn", unit ? unit->Horizontal() : 0);
            a->SetBool("Attacking", false);
            // Must be read before "Running" is set below: repeated Move calls refresh Speed and
            // Turn but raise "Run" only on the first.
            if (!a->GetBool("Running")) a->SetTrigger("Run");
            a->SetBool("Running", true);
            a->SetBool("Jumping", false);
            break;
        }
        case State::Attack:
            a->SetInteger("Rnd", random.Range(0, 3));
            a->SetFloat("Speed", 0);
            a->SetFloat("Turn", 0);
            a->SetBool("Running", false);
            a->SetBool("Jumping", false);
            if (!a->GetBool("Attacking")) a->SetTrigger("Attack");
            a->SetBool("Attacking", true);
            break;
        case State::Death:
            a->SetBool("Death", true);
            a->SetBool("Running", false);
            a->SetBool("Jumping", false);
            a->SetBool("Attacking", false);
            break;
        case State::Hit:
            ClearMotion(*a);
            a->SetTrigger("GetHit");
            a->SetBool("Jumping", false);
            break;
        case State::InAir:
            a->SetInteger("Rnd", random.Range(0, 5));
            ClearMotion(*a);
            // Raised at every call, unlike "Run" and "Attack", which their booleans hold back.
            a->SetTrigger("Jump");
            a->SetBool("Jumping", true);
            break;
    }
}

}  // namespace Quillomb::Game
