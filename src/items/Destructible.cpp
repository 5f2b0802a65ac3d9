/*
 * Both ways of hitting a prop, a Destroyer's touch and a damager's hit, end in Interract, which
 * makes sure there is a rigid body, pushes it and plays a sound. The `destroyed` flag separates
 * the first knock, with points and an effect, from later ones, and ResetAfter clears up after a
 * delay.
 */
#include "items/Destructible.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "items/Knock.h"
#include "play/GameState.h"

namespace Quillomb::Game {

void Destructible::Interract(Engine::Vector3 destroyerPosition, float force) {
    // `rb` remembers the body between knocks. Once ResetAfter has destroyed it, the next knock
    // looks for a body again and adds a new one if needed.
    Engine::Rigidbody* body = rb.get();
    if (!body) {
        body = gameObject().GetComponent<Engine::Rigidbody>();
        if (!body) {
            body = &gameObject().AddComponent<Engine::Rigidbody>();
            body->SetMass(kMass);
        }
        rb = body;
    }
    if (destroyed) {
        // A repeated knock brings no effect, so the empty reference leaves ResetAfter only the
        // body to remove.
        StartRoutine(ResetAfter(kResetTime, {}));
    } else {
        destroyed = true;
        if (GameState* game = GameState::instance()) game->AddScores(kScores);
        if (!fxName.empty()) {
            Engine::GameObject* effect = world().Service<Engine::ObjectPool>().Acquire(
                fxName, transform().position(), Engine::Quaternion::identity());
            StartRoutine(ResetAfter(kResetTime, effect));
        }
    }
    PlayKnockSound(world(), Sounds);
    body->AddForce(KnockDirection(transform().position(), destroyerPosition) * force,
                   Engine::ForceMode::Impulse);
}

// The damage amount plays no part: each hit is one knock of kHitForce, directed by where the
// damager stands.
void Destructible::GetHit(IDamagable* damager, float /*damage*/) {
    // A hit without a source knocks the prop straight up.
    const Engine::Vector3 from = damager ? damager->Position().position() : transform().position();
    Interract(from, kHitForce);
}

Engine::Transform& Destructible::Position() {
    return transform();
}

// The effect goes back to the pool, while the body is destroyed. `destroyed` is left set, so a
// knock after the reset does not score again.
Engine::Routine Destructible::ResetAfter(float seconds, Engine::Ref<Engine::GameObject> effect) {
    co_await Engine::WaitForSeconds{seconds};
    if (Engine::GameObject* fx = effect.get()) world().Service<Engine::ObjectPool>().Release(*fx);
    if (Engine::Rigidbody* body = rb.get()) world().Destroy(*body);
}

}  // namespace Quillomb::Game
