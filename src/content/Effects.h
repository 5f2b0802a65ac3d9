#pragma once
// The game's particle effects, built on the engine's ParticleSystem: each function adds one
// effect to an object of a scene or template, as a child of its own named after the effect.
//
//   "RunDust"   dust kicked up behind an animal while it runs on dry ground (RunDust)
//   "HitPuff"   a puff at the body when a hit takes health (HitPuff)
//   "Splash"    water thrown up where the player's animal enters the water (Footsteps)
//   "Splinters" chips flying out of a knocked prop (BurstOnEnable)
//   "Glow"      the soft light rising around an available quest giver, and "Glow2" its sparks
//   "Sparkle"   glints around a coin

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace Quillomb::Content {

/// Dust and a hit puff for a wild animal or the player's animal `height` metres tall.
void AddAnimalEffects(Engine::GameObject& animal, float height);
/// The splash the player's Footsteps throw up when entering the water.
Engine::ParticleSystem& AddSplash(Engine::GameObject& animal);
/// The splinters of a knocked prop, thrown out whenever `effect` is taken from the pool.
void AddSplinters(Engine::GameObject& effect);
/// The quest giver's glow: a child `name` that glows softly while it is active.
Engine::GameObject& AddQuestGlow(Engine::GameObject& giver, const std::string& name, bool sparks);
/// The glints around a coin of `radius` standing `height` metres up.
void AddCoinSparkle(Engine::GameObject& coin, float radius, float height);

/// Emits `count` particles from the object's ParticleSystem on the first frame after every
/// enabling (a pooled effect's burst).
class BurstOnEnable : public Engine::Behaviour {
  public:
    int count = 20;

  protected:
    void OnEnable() override { pending_ = true; }
    void Update() override;

  private:
    bool pending_ = false;
};

/// Turns its object about the vertical at `degreesPerSecond` game degrees a second.
class Spin : public Engine::Behaviour {
  public:
    float degreesPerSecond = 180;

  protected:
    void Update() override;
};

/// Keeps the "RunDust" child emitting while its object moves over dry ground at `minSpeed`
/// metres per game second or faster (from the object's own movement, so it serves the
/// player's animal and the wild ones alike). In the water (its Footsteps say so, or its
/// Animal swims) there is no dust.
class RunDust : public Engine::Behaviour {
  public:
    float minSpeed = 5;

    bool running() const { return running_; }

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    Engine::Ref<Engine::ParticleSystem> dust_;
    Engine::Vector3 last_;
    bool havePosition_ = false;
    bool running_ = false;
};

/// Throws out the "HitPuff" child's particles whenever the health of its object's animal (a
/// wild animal's, the player's or a family member's life) drops.
class HitPuff : public Engine::Behaviour {
  public:
    int count = 20;

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    Engine::Ref<Engine::ParticleSystem> puff_;
    float last_ = 0;
    bool haveHealth_ = false;
};

}  // namespace Quillomb::Content
