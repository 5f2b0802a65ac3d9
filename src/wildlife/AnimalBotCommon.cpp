/*
 * Supplies the behaviour that the animal classes build their states from. The first-frame set-up
 * caches components, squared ranges and the enemy, and the state actions then steer the navigation
 * agent and animator through those references. An incoming hit passes through TakeHit, then
 * FinishHit, which on death calls the subclass's EnterDeath and pays the rewards. A dead bot
 * leaves the world through ReturnToSpawner, either after the wait in DeathRoutine or earlier
 * through Eaten. Agent, animator, timer and spawner may each be absent, and the code that uses
 * them checks first.
 */
#include "wildlife/AnimalBotCommon.h"

#include <charconv>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "hud/PopupController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "settings/SoundController.h"
#include "utils/Timer.h"
#include "wildlife/EatableBot.h"
#include "wildlife/Spawner.h"

namespace Quillomb::Game {

namespace {
const Engine::Color kDamageColor(1, 0, 0, 1);
}  // namespace

std::string FloatText(float value) {
    char buf[32];
    auto r = Engine::ToChars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void AnimalBotCommon::SetCurrHealth(float value) {
    // Written before the event is raised, so that listeners reading CurrHealth get the new value.
    currHealth = value;
    ChangedHealth();
}

Engine::Transform& AnimalBotCommon::Position() {
    return transform();
}

IDamagable* AnimalBotCommon::Enemy() const {
    Engine::Component* c = enemy.get();
    // The cross-cast is costly and asked several times a frame: keep it per target.
    if (enemy.RawLife() != enemyCachedFor_.RawLife()) {
        enemyCachedFor_ = enemy;
        enemyDamagable_ = dynamic_cast<IDamagable*>(c);
    }
    // The cached cast can outlive its target, so the reference is asked on every call and decides
    // whether the cached pointer may be handed out.
    return c ? enemyDamagable_ : nullptr;
}

void AnimalBotCommon::SetEnemy(IDamagable* target) {
    // A null target, or one that is not a component, leaves the enemy empty.
    enemy = dynamic_cast<Engine::Component*>(target);
}

void AnimalBotCommon::SetUpOnFirstFrame(bool animatorInChildren) {
    agent = GetComponent<Engine::NavMeshAgent>();
    Engine::Animator* anim = GetComponent<Engine::Animator>();
    if (!anim && animatorInChildren)
        for (Engine::Transform* child : transform().children())
            if ((anim = child->gameObject().GetComponentInChildren<Engine::Animator>())) break;
    animator = anim;
    timerAttack = GetComponent<Utils::Timer>();
    eatableBot = gameObject().GetComponentInChildren<EatableBot>(true);
    if (agent) agent->SetSpeed(speed);
    animSpeed = Engine::Animator::StringToHash("Speed");
    animDeath = Engine::Animator::StringToHash("Death");
    animAttck = Engine::Animator::StringToHash("Attack");
    animRandAttck = Engine::Animator::StringToHash("RandAttack");
    // Distances are compared squared, which saves a square root per check: the default ranges 2
    // and 15 become 4 and 225. Changing a range later has no effect until these are computed
    // again.
    attackRangeSqrDist = attackRangeDist * attackRangeDist;
    pursueRangeSqrDist = pursueRangeDist * pursueRangeDist;
    if (timerAttack) timerAttack->SetCooldown(2);
    // The scene's Player; without one (a bare scene), whatever can be hit on the object
    // tagged "Player".
    IDamagable* player = world().FindObjectOfType<Player>();
    if (!player)
        if (Engine::GameObject* go = world().FindWithTag("Player"))
            player = go->GetComponent<IDamagable>();
    SetEnemy(player);
    groundAndWaterMask = waterMask | groundMask;
}

void AnimalBotCommon::ResetOnEnable() {
    moveSettled_ = false;
    SetCurrHealth(health);
    // The new life starts without a target from the last one. If none is set by the time the bot
    // is hurt, TakeHit makes the attacker its enemy.
    enemy.Reset();
}

void AnimalBotCommon::OnDisable() {
    // Ends pending waits with this life; otherwise an old death wait could hand the bot back in
    // the middle of its next one.
    StopAllRoutines();
}

bool AnimalBotCommon::AgentReady() const {
    Engine::NavMeshAgent* a = agent.get();
    return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

float AnimalBotCommon::SqrDistanceToEnemy() const {
    // Dereferences Enemy() unchecked, so callers test it first in the same condition.
    return (Enemy()->Position().position() - transform().position()).sqrMagnitude();
}

void AnimalBotCommon::SetAnimatorSpeed(float value) {
    if (Engine::Animator* a = animator.get()) a->SetFloat(animSpeed, value);
    // Other states write the animator's speed through here too, so the next MoveActions has to run
    // in full and write its own value again.
    moveSettled_ = false;
}

void AnimalBotCommon::IdleActions() {
    if (AgentReady() && !agent->isStopped()) agent->SetIsStopped(true);
    SetAnimatorSpeed(0);
}

void AnimalBotCommon::MoveActions(float wanderRange) {
    Engine::NavMeshAgent* a = agent.get();
    // Far from the player an agent moves only on its group's turns: until its revision changes,
    // this would read what it read last time and write what it wrote then, so it can wait.
    if (moveSettled_ && a && a->revision() == settledRevision_ && a->speed() == speed) return;
    // Read before any write to the agent. If it is 7 here and still 7 at the end, the call changed
    // nothing and the next one can return early; if a write has moved it to 8, the next call does
    // the full work.
    const std::uint64_t before = a ? a->revision() : 0;
    const bool ready = AgentReady();
    if (ready && a->isStopped()) a->SetIsStopped(false);
    if (a && a->speed() != speed) a->SetSpeed(speed);
    SetAnimatorSpeed(a ? a->velocity().magnitude() : 0.0f);
    // A new target is chosen while up to 4 metres remain, so the animal keeps walking instead of
    // halting at each point.
    if (ready && a->remainingDistance() < 4) a->SetDestination(FindNewDestination(wanderRange));
    // Settled when this changed nothing of the agent: the next call would do the same.
    moveSettled_ = a && a->revision() == before;
    settledRevision_ = before;
}

void AnimalBotCommon::PursueActions() {
    Engine::NavMeshAgent* a = agent.get();
    if (a) {
        if (a->isStopped()) a->SetIsStopped(false);
        // With the default speed of 2 the chase runs at 4. MoveActions puts the walking speed back
        // when the chase ends.
        if (a->speed() != 2 * speed) a->SetSpeed(2 * speed);
    }
    SetAnimatorSpeed(a ? a->velocity().magnitude() : 0.0f);
    if (AgentReady())
        if (IDamagable* e = Enemy()) a->SetDestination(e->Position().position());
}

void AnimalBotCommon::AttackActions() {
    if (Engine::NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
    Attack(damage);
    // Asked again because the hit just dealt may have removed the target.
    if (IDamagable* e = Enemy()) {
        transform().LookAt(e->Position().position());
        const Engine::Vector3 euler = transform().eulerAngles();
        transform().SetEulerAngles({0, euler.y, 0});
    }
    if (Engine::Animator* anim = animator.get()) {
        anim->SetTrigger(animAttck);
        // The integer upper bound is exclusive, as the indexing in PlayOneOf also requires, so
        // this gives 0 to 3.
        anim->SetInteger(animRandAttck, world().random().Range(0, 4));
        anim->SetFloat(animSpeed, 0);
    }
}

void AnimalBotCommon::DeathActions(bool zeroSpeed) {
    if (Engine::NavMeshAgent* a = agent.get()) {
        a->SetIsStopped(true);
        if (zeroSpeed) a->SetSpeed(0);
    }
    if (Engine::Animator* anim = animator.get()) anim->SetTrigger(animDeath);
    if (EatableBot* e = eatableBot.get()) e->Dead();
    StartRoutine(DeathRoutine());
}

void AnimalBotCommon::Attack(float dmg) {
    IDamagable* e = Enemy();
    if (!e) return;
    // The popup is reached through the spawner, so a bot that nobody placed shows no numbers. It
    // is shown before the hit, while the target's position can still be read.
    if (Spawner* s = spawner.get())
        if (PopupController* popup = s->popup.get())
            popup->Show(e->Position().position() + Engine::Vector3{0, 1, 0}, FloatText(dmg),
                        kDamageColor, 2, 0);
    e->GetHit(this, dmg);
    // The hit may have ended this bot's life in the world (a reflected death, a pool release).
    if (IsAlive() && gameObject().activeInHierarchy()) StartRoutine(AttackSoundRoutine());
}

bool AnimalBotCommon::TakeHit(IDamagable* damager, float dmg) {
    // Turning away hits on a carcass also keeps FinishHit from paying the rewards twice.
    if (CurrHealth() <= 0) return false;
    if (!Enemy()) SetEnemy(damager);
    // Health may go below zero: 50 less a hit of 60 leaves -10, which the checks for <= 0 treat as
    // dead.
    SetCurrHealth(CurrHealth() - dmg);
    if (Spawner* s = spawner.get())
        if (PopupController* popup = s->popup.get())
            popup->Show(transform().position() + Engine::Vector3{0, 1, 0}, FloatText(dmg),
                        kDamageColor, 2, 0);
    return true;
}

void AnimalBotCommon::FinishHit() {
    if (CurrHealth() > 0) {
        PlayOneOf(soundOnGetHit);
        return;
    }
    PlayOneOf(soundOnDie);
    EnterDeath();
    GameState* game = GameState::instance();
    if (game) game->AddXpToPlayer(xp);
    if (Spawner* s = spawner.get())
        if (PopupController* popup = s->popup.get())
            popup->ShowXp(transform().position() + Engine::Vector3{0, 2, 0}, std::to_string(xp), 2,
                          0);
    PayCoins();
    if (game) {
        game->AddScores(15);
        game->AddBotKilled(gameObject().name);
    }
}

void AnimalBotCommon::PayCoins() {
    if (coins <= 0) return;
    Data::GameData* data = Data::GameData::Instance();
    // Without game data or a money record the coins are neither paid nor shown.
    if (!data || !data->moneyData) return;
    data->moneyData->SetMoney(data->moneyData->Money() + coins);
    if (Spawner* s = spawner.get())
        if (PopupController* popup = s->popup.get())
            popup->ShowCoins(transform().position() + Engine::Vector3{0, 2.8f, 0},
                             "+" + std::to_string(coins), 2, 0);
}

void AnimalBotCommon::PlayOneOf(const std::vector<std::string>& sounds) {
    if (sounds.empty()) return;
    Engine::Random& random = world().random();
    const std::string& sound =
        sounds[static_cast<std::size_t>(random.Range(0, static_cast<int>(sounds.size())))];
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play(sound, volume, pitch);
}

Engine::Vector3 AnimalBotCommon::FindNewDestination(float range) {
    Engine::World& w = world();
    auto& nav = w.Service<Engine::NavMesh>();
    auto& physics = w.Service<Engine::Physics>();
    // The agent's own walkable areas: the ground layers are physics layers, not nav areas.
    const int areas = agent ? agent->areaMask() : Engine::NavMesh::AllAreas;
    const Engine::Vector3 origin = transform().position();
    Engine::Vector3 last = origin;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // The candidate lies exactly range away in a random 3D direction, possibly above or below
        // the terrain. SamplePosition may then shift it by up to range again, so a range of 20 can
        // give a point up to 40 away.
        const Engine::Vector3 candidate = origin + w.random().onUnitSphere() * range;
        Engine::NavMeshHit hit;
        if (!nav.SamplePosition(candidate, hit, range, areas)) continue;
        last = hit.position;
        // Cast from height 60 down to -140 against ground and water together, so water lying over
        // the ground is hit first and the point is rejected. A ray that hits nothing also leads to
        // another attempt.
        auto ray = physics.Raycast({last.x, 60, last.z}, {0, -1, 0}, 200, groundAndWaterMask,
                                   Engine::QueryTriggerInteraction::Collide);
        if (ray && (groundMask & (1 << ray->layer)) != 0) return last;
    }
    // After six failed attempts this is the last point found on the navigation mesh, which may be
    // under water, or the bot's own position if none was found.
    return last;
}

void AnimalBotCommon::Eaten() {
    // Must come before the return, or the pending DeathRoutine could hand the bot back a second
    // time.
    StopAllRoutines();
    ReturnToSpawner();
}

void AnimalBotCommon::ReturnToSpawner() {
    if (Spawner* s = spawner.get())
        s->ReturnInPull(*this);
    else
        // Nobody placed it: hand it straight back to the pool.
        world().Service<Engine::ObjectPool>().Release(gameObject());
}

Engine::Routine AnimalBotCommon::DeathRoutine() {
    co_await Engine::WaitForSeconds{20};
    ReturnToSpawner();
}

Engine::Routine AnimalBotCommon::AttackSoundRoutine() {
    co_await Engine::WaitForSeconds{0.8f};
    Engine::Random& random = world().random();
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play(attackSound, volume, pitch);
}

}  // namespace Quillomb::Game
