/*
 * Sets up particle systems on child objects and lets small behaviours decide when they emit. The
 * Add functions run once, while a scene object or template is built; after that RunDust switches
 * its child on and off, HitPuff and BurstOnEnable send out single bursts, and the glow and sparkle
 * emit by themselves. RunDust and HitPuff find their child by name each time they are enabled, so
 * the names given here and looked up there must stay the same.
 */
#include "content/Effects.h"

#include <cmath>
#include <memory>

#include "content/Footsteps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "player/Player.h"
#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Content {

namespace {

using Engine::Color;
using Engine::ParticleSystem;
using Engine::Vector3;

// Each call makes a new material, so changing the one on a system leaves the others alone.
Engine::MaterialPtr ParticleMaterial(const char* name, bool additive) {
    auto m = std::make_shared<Engine::Material>(name);
    m->unlit = true;
    m->transparent = true;
    m->additive = additive;
    return m;
}

// The name serves both the child object and its material. The position is local to the parent, so
// the effect travels with it.
ParticleSystem& AddSystem(Engine::GameObject& parent, const char* name, bool additive,
                          Vector3 at = {}) {
    Engine::GameObject& go = parent.world().CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(at);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.SetSharedMaterial(ParticleMaterial(name, additive));
    return ps;
}

// The child called `name` of `go`'s object, or nullptr.
ParticleSystem* ChildSystem(Engine::Component& owner, const char* name) {
    // Gives null when the child is missing and also when it carries no ParticleSystem, so callers
    // test the result before use.
    Engine::Transform* t = owner.transform().Find(name);
    return t ? t->gameObject().GetComponent<ParticleSystem>() : nullptr;
}

}  // namespace

// Each child is made before the behaviour that looks it up by name.
void AddAnimalEffects(Engine::GameObject& animal, float height) {
    ParticleSystem& dust = AddSystem(animal, "RunDust", false, {0, 0.1f, 0});
    dust.maxParticles = 40;
    dust.rateOverDistance = 2.5f;
    dust.lifetime = 0.9f;
    dust.lifetimeRandom = 0.3f;
    dust.startSpeed = 0.7f;
    dust.speedRandom = 0.3f;
    dust.spread = 1;
    dust.shapeRadius = 0.3f;
    dust.shapeScale = {1, 0.2f, 1};
    // Positive y makes the dust drift upwards, unlike the splash and the splinters, which fall.
    dust.gravity = {0, 0.4f, 0};
    dust.drag = 1.5f;
    dust.startSize = 0.5f;
    dust.endSize = 1.5f;
    dust.startColor = {0.8f, 0.71f, 0.55f, 0.75f};
    dust.endColor = {0.85f, 0.78f, 0.65f, 0};
    animal.AddComponent<RunDust>();

    // The puff sits at 0.6 of the animal's height: 0.9 m tall puts it at 0.54 m. No rate is set,
    // because HitPuff emits the particles itself; the cap of 40 holds two bursts of its default
    // 20.
    ParticleSystem& puff = AddSystem(animal, "HitPuff", false, {0, height * 0.6f, 0});
    puff.maxParticles = 40;
    puff.lifetime = 0.55f;
    puff.lifetimeRandom = 0.25f;
    puff.startSpeed = 3.4f;
    puff.speedRandom = 0.8f;
    puff.spread = 2;
    puff.shapeRadius = 0.25f;
    puff.drag = 3.5f;
    puff.startSize = 0.5f;
    puff.endSize = 1.4f;
    puff.startColor = {1, 0.96f, 0.88f, 0.85f};
    puff.endColor = {0.9f, 0.85f, 0.8f, 0};
    animal.AddComponent<HitPuff>();
}

// Only prepares the system and hands it back; the burst is left to whoever holds the reference.
ParticleSystem& AddSplash(Engine::GameObject& animal) {
    ParticleSystem& splash = AddSystem(animal, "Splash", false);
    splash.maxParticles = 40;
    splash.lifetime = 0.8f;
    splash.lifetimeRandom = 0.25f;
    splash.startSpeed = 4;
    splash.speedRandom = 1.2f;
    splash.spread = 0.45f;
    splash.shapeRadius = 0.5f;
    splash.shapeScale = {1, 0.1f, 1};
    splash.gravity = {0, -9.8f, 0};
    splash.startSize = 0.22f;
    splash.endSize = 0.4f;
    splash.startColor = {0.85f, 0.93f, 1, 0.9f};
    splash.endColor = {0.75f, 0.88f, 1, 0};
    return splash;
}

void AddSplinters(Engine::GameObject& effect) {
    ParticleSystem& chips = AddSystem(effect, "Splinters", false, {0, 0.5f, 0});
    chips.maxParticles = 24;
    chips.lifetime = 1.1f;
    chips.lifetimeRandom = 0.3f;
    chips.startSpeed = 4.5f;
    chips.speedRandom = 1.5f;
    chips.spread = 0.9f;
    chips.shapeRadius = 0.3f;
    chips.gravity = {0, -9.8f, 0};
    chips.startSize = 0.2f;
    chips.endSize = 0.12f;
    chips.startColor = {0.52f, 0.36f, 0.2f, 1};
    chips.endColor = {0.45f, 0.32f, 0.18f, 0};
    // The behaviour goes on the child, not on the effect, because it looks for the ParticleSystem
    // on its own object. Its 22 chips fit under the cap of 24.
    chips.gameObject().AddComponent<BurstOnEnable>().count = 22;
}

// Creates its object directly instead of through AddSystem, because here the caller picks the
// object's name while the material is named after the variant.
Engine::GameObject& AddQuestGlow(Engine::GameObject& giver, const std::string& name, bool sparks) {
    Engine::GameObject& go = giver.world().CreateObject(name, &giver.transform());
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.SetSharedMaterial(ParticleMaterial(sparks ? "GlowSparks" : "Glow", true));
    ps.emitting = true;
    ps.shapeScale = {1, 0.05f, 1};
    if (sparks) {
        ps.maxParticles = 24;
        // Ten a second living about 1.6 seconds keeps some 16 sparks alive, below the cap of 24.
        // Raise the cap along with the rate or lifetime.
        ps.rateOverTime = 10;
        ps.lifetime = 1.6f;
        ps.lifetimeRandom = 0.3f;
        ps.startSpeed = 0.9f;
        ps.speedRandom = 0.3f;
        ps.spread = 0.15f;
        ps.shapeRadius = 0.9f;
        ps.startSize = 0.14f;
        ps.endSize = 0.04f;
        ps.startColor = {1, 0.95f, 0.7f, 0.9f};
        ps.endColor = {1, 0.85f, 0.4f, 0};
    } else {
        ps.maxParticles = 16;
        ps.rateOverTime = 6;
        ps.lifetime = 1.8f;
        ps.lifetimeRandom = 0.2f;
        ps.startSpeed = 0.35f;
        ps.spread = 0.3f;
        ps.shapeRadius = 0.6f;
        ps.startSize = 1.4f;
        ps.endSize = 2.4f;
        ps.startColor = {1, 0.85f, 0.45f, 0.28f};
        ps.endColor = {1, 0.8f, 0.35f, 0};
    }
    return go;
}

void AddCoinSparkle(Engine::GameObject& coin, float radius, float height) {
    ParticleSystem& ps = AddSystem(coin, "Sparkle", true, {0, height, 0});
    ps.emitting = true;
    ps.maxParticles = 8;
    ps.rateOverTime = 4;
    ps.lifetime = 0.5f;
    ps.lifetimeRandom = 0.3f;
    ps.startSpeed = 0.25f;
    ps.spread = 2;
    // Slightly wider than the coin, so that glints also show past its rim: a radius of 0.5 gives
    // 0.55.
    ps.shapeRadius = radius * 1.1f;
    ps.startSize = 0.2f;
    ps.endSize = 0.02f;
    ps.startColor = {1, 0.97f, 0.7f, 1};
    ps.endColor = {1, 0.9f, 0.45f, 0};
}

// The flag is dropped before emitting, which gives one burst per enabling. Clearing first removes
// particles left over from the object's previous use in the pool.
void BurstOnEnable::Update() {
    if (!pending_) return;
    pending_ = false;
    if (auto* ps = gameObject().GetComponent<ParticleSystem>()) {
        ps->Clear();
        ps->Emit(count);
    }
}

// Scaled by game time, so the turn does not depend on the frame rate: at 180 degrees a second, a
// 0.05 s frame turns 9 degrees.
void Spin::Update() {
    transform().Rotate({0, degreesPerSecond * world().time().deltaTime(), 0});
}

// Forgets the old position, or an object re-enabled somewhere else would seem to have covered the
// whole distance in one frame.
void RunDust::OnEnable() {
    havePosition_ = false;
    dust_ = ChildSystem(*this, "RunDust");
}

void RunDust::LateUpdate() {
    const float dt = world().time().deltaTime();
    const Vector3 here = transform().position();
    bool running = false;
    if (havePosition_ && dt > 0) {
        const Vector3 d = here - last_;
        // Height is left out, so falling or jumping on the spot raises no dust. Moving 0.12 m in
        // 0.02 s is 6 m/s, above the default minimum of 5.
        const float speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        bool wet = false;
        // Footsteps has the say when present; the Animal is asked only without it.
        if (const auto* steps = gameObject().GetComponent<Footsteps>())
            wet = steps->inWater();
        else if (const auto* animal = gameObject().GetComponent<Engine::Animal>())
            wet = animal->isSwimming();
        running = speed >= minSpeed && !wet;
    }
    // When game time stands still, position and state are kept, so the dust neither flickers nor
    // has its speed divided by zero.
    if (dt > 0) {
        last_ = here;
        havePosition_ = true;
        running_ = running;
    }
    if (ParticleSystem* dust = dust_.get()) dust->emitting = running_;
}

// Drops the remembered health, so an animal that comes back with less than it had before does not
// puff.
void HitPuff::OnEnable() {
    haveHealth_ = false;
    puff_ = ChildSystem(*this, "HitPuff");
}

// Takes health from the first of the components found, in this order, and does nothing if there is
// none.
void HitPuff::LateUpdate() {
    float health = 0;
    if (auto* bot = gameObject().GetComponent<Game::AnimalBotCommon>())
        health = bot->CurrHealth();
    else if (auto* player = gameObject().GetComponent<Game::Player>())
        health = player->Health();
    else if (auto* animal = gameObject().GetComponent<Engine::Animal>())
        health = animal->life;  // a family member
    else
        return;
    // Compares with the previous frame: 80 to 65 puffs once, however many hits made up the loss,
    // and healing back to 80 does not.
    if (haveHealth_ && health < last_)
        if (ParticleSystem* puff = puff_.get()) puff->Emit(count);
    last_ = health;
    haveHealth_ = true;
}

}  // namespace Quillomb::Content
