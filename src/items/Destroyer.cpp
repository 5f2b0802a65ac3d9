/*
 * Filters touched objects by tag, leaves props with a Destructible to their own knock, and handles
 * the rest here with points, an impulse, a sound and a delayed removal of the body.
 */
#include "items/Destroyer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "items/Destructible.h"
#include "items/Knock.h"
#include "play/GameState.h"

namespace Quillomb::Game {

void Destroyer::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& target = other.gameObject();
    // This is a substring match: a tag such as "DestructibleFence" passes too.
    if (target.tag.find(interractionTag) == std::string::npos) return;
    if (auto* prop = target.GetComponent<Destructible>()) {
        // Interract does its own scoring and sound, so returning here keeps a prop from getting
        // both twice.
        prop->Interract(transform().position(), explosionForce);
        return;
    }
    if (GameState* game = GameState::instance()) game->AddScores(kScores);
    Engine::Rigidbody* body = target.GetComponent<Engine::Rigidbody>();
    // Only a body added here gets kMass; one already present keeps its own mass.
    if (!body) {
        body = &target.AddComponent<Engine::Rigidbody>();
        body->SetMass(kMass);
    }
    body->AddForce(
        KnockDirection(target.transform().position(), transform().position()) * explosionForce,
        Engine::ForceMode::Impulse);
    PlayKnockSound(world(), Sounds);
    StartRoutine(RemoveBodyAfter(kBodyTime, body));
}

Engine::Routine Destroyer::RemoveBodyAfter(float seconds, Engine::Ref<Engine::Rigidbody> body) {
    co_await Engine::WaitForSeconds{seconds};
    // Only the body component is destroyed and the object stays. The Ref gives null if the body
    // went away during the wait.
    if (Engine::Rigidbody* b = body.get()) world().Destroy(*b);
}

}  // namespace Quillomb::Game
