#pragma once
// The footsteps of the player's animal: a step sound for every stride it covers, the stride and
// loudness following its gait (walk, trot, run, swim), on the ground or in the water; and a
// splash, heard and seen, when it goes into the water. Game time: no steps while paused.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/random/Random.h"

namespace Engine {
class Animal;
class ParticleSystem;
}  // namespace Engine

namespace Quillomb::Content {

class Footsteps : public Engine::Behaviour {
  public:
    /// The animal whose steps these are; its own object's when left empty.
    Engine::Ref<Engine::Animal> animal;
    /// The water surface: feet below it step in water.
    float waterLevel = -1e30f;
    /// Metres per step of each gait.
    float walkStride = 0.9f, trotStride = 1.4f, runStride = 2.0f, swimStride = 1.6f;
    /// Volume of each gait's steps (varied by 0.8..1.2 each step).
    float walkVolume = 0.3f, trotVolume = 0.45f, runVolume = 0.65f, swimVolume = 0.55f;
    std::vector<std::string> groundSteps{"step_grass1", "step_grass2", "step_grass3"};
    std::vector<std::string> waterSteps{"step_water1", "step_water2"};
    std::string splashSound = "splash";
    /// Thrown up at the water's surface on going in; may be empty.
    Engine::Ref<Engine::ParticleSystem> splash;
    int splashCount = 26;
    /// Game seconds after a splash before the next one (wading along a shore bobs in and out).
    float splashPause = 1.5f;

    /// Steps taken so far, and whether the feet are in the water now.
    int steps() const { return steps_; }
    bool inWater() const { return inWater_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    // Its own generator, following the world's seed: steps never shift the game's draws.
    Engine::Random random_;
    float travelled_ = 0;
    int steps_ = 0;
    bool inWater_ = false;
    bool known_ = false;
    float sinceSplash_ = 1e9f;
};

}  // namespace Quillomb::Content
