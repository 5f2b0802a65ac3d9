/*
 * Sets up the animation states of animals and feeds them from gameplay. AddMotionStates builds the
 * state graph; AnimatorHealth compares each new health value with the last one to choose between
 * flinch and death; AgentGait copies the agent's speed after the frame's updates. Cloned
 * components remap their references, so that a copy drives its own animator and not the source's.
 */
#include "content/AnimalMotion.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "player/Player.h"
#include "wildlife/AnimalBotBase.h"

namespace Quillomb::Content {

void AddMotionStates(Engine::Animator& a, bool deathTrigger) {
    using Type = Engine::AnimatorParameterType;
    for (const char* trigger : {"Attack", "Hit"})
        if (!a.HasParameter(trigger)) a.AddParameter(trigger, Type::Trigger);
    if (deathTrigger && !a.HasParameter("Death")) a.AddParameter("Death", Type::Trigger);
    // Death first: a killing blow is no flinch.
    a.AddTransition("Death", "Death");
    a.AddTransition("Attack", "Attack");
    a.AddTransition("Hit", "Hit");
    a.SetStateLength("Attack", 0.6f);
    a.SetStateLength("Hit", 0.35f);
    // Only the strike and the flinch get a way back; "Death" has none and therefore holds.
    a.AddExitTransition("Attack", "Locomotion");
    a.AddExitTransition("Hit", "Locomotion");
    a.defaultState = "Locomotion";
    a.Play("Locomotion");
}

// The bot takes precedence when both are set; with neither, health counts as 0.
float AnimatorHealth::Health() const {
    if (const Game::AnimalBotBase* b = bot.get()) return b->CurrHealth();
    if (const Game::Player* p = player.get()) return p->Health();
    return 0;
}

void AnimatorHealth::Start() {
    if (!animator) animator = GetComponent<Engine::Animator>();
    if (Game::AnimalBotBase* b = bot.get())
        b->HealthChanged.Add(this, &AnimatorHealth::Changed);
    else if (Game::Player* p = player.get())
        p->HealthChanged.Add(this, &AnimatorHealth::Changed);
    subscribed_ = true;
    // Gives the first change a real value to be compared with; left at 0, a first wound would look
    // like a gain.
    last_ = Health();
}

void AnimatorHealth::OnDestroy() {
    // An object destroyed before its Start has subscribed to nothing.
    if (!subscribed_) return;
    if (Game::AnimalBotBase* b = bot.get()) b->HealthChanged.Remove(this, &AnimatorHealth::Changed);
    if (Game::Player* p = player.get()) p->HealthChanged.Remove(this, &AnimatorHealth::Changed);
}

void AnimatorHealth::OnCloned(const Engine::CloneMap& map) {
    map.Remap(animator);
    map.Remap(body);
    map.Remap(bot);
    map.Remap(player);
}

// From 30 to 10 raises "Hit", from 10 to 0 plays "Death", and a further change at 0 does neither.
// From 0 to 50 leaves the animator alone but enables the body again.
void AnimatorHealth::Changed() {
    const float now = Health();
    Engine::Animator* a = animator.get();
    if (a) {
        if (now <= 0 && last_ > 0) {
            if (!a->IsInState("Death")) a->Play("Death");
        } else if (now > 0 && now < last_) {
            a->SetTrigger("Hit");
        }
    }
    if (Engine::Collider* c = body.get(); c && c->enabled() != (now > 0)) c->SetEnabled(now > 0);
    last_ = now;
}

void AgentGait::Start() {
    if (!agent) agent = GetComponent<Engine::NavMeshAgent>();
    if (!animator) animator = GetComponent<Engine::Animator>();
    if (Engine::Animator* a = animator.get(); a && !a->HasParameter("Speed"))
        a->AddParameter("Speed", Engine::AnimatorParameterType::Float);
}

void AgentGait::LateUpdate() {
    Engine::Animator* a = animator.get();
    const Engine::NavMeshAgent* n = agent.get();
    if (!a || !n) return;
    // An agent off the navigation mesh counts as standing still.
    const float speed = n->isOnNavMesh() ? n->velocity().magnitude() : 0.0f;
    if (a->GetFloat("Speed") != speed) a->SetFloat("Speed", speed);
}

void AgentGait::OnCloned(const Engine::CloneMap& map) {
    map.Remap(agent);
    map.Remap(animator);
}

}  // namespace Quillomb::Content
