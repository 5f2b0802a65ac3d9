/*
 * Turns an animal's movement into sounds: a splash on entering water, and a step each time a full
 * stride has been covered. Update first settles whether the animal is wet, which decides the
 * splash and the list of step sounds, then adds up the distance against the stride of the current
 * gait.
 */
#include "content/Footsteps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/render/ParticleSystem.h"
#include "settings/SoundController.h"

namespace Quillomb::Content {

void Footsteps::Start() {
    if (!animal) animal = gameObject().GetComponent<Engine::Animal>();
    // A generator of its own keeps these draws from advancing the world's sequence.
    random_.Seed(world().random().seed() ^ 0x5EED57E9u);
}

void Footsteps::Update() {
    Engine::Animal* a = animal.get();
    const float dt = world().time().deltaTime();
    if (!a || dt <= 0 || a->isDead()) return;
    Engine::Random& random = random_;
    auto* sound = Sound::SoundController::Instance();
    const Engine::Vector3 at = transform().position();
    // Out of the water only once clearly above it, so that the surface's bobbing is no exit.
    const bool wet = a->isSwimming() || at.y < waterLevel || (inWater_ && at.y < waterLevel + 0.1f);
    sinceSplash_ += dt;
    // known_ is false on the first pass, so an animal that starts in water makes no splash. An
    // entry within splashPause is dropped, not delayed, as inWater_ is set either way.
    if (wet && !inWater_ && known_ && sinceSplash_ >= splashPause) {
        sinceSplash_ = 0;
        if (sound) sound->Play(splashSound, random.Range(0.8f, 1.2f), random.Range(0.9f, 1.1f));
        if (Engine::ParticleSystem* s = splash.get()) {
            s->transform().SetPosition({at.x, std::max(at.y, waterLevel), at.z});
            s->Emit(splashCount);
        }
    }
    inWater_ = wet;
    known_ = true;

    float stride = 0, volume = 0;
    switch (a->gait()) {
        case Engine::AnimalGaitKind::Walk:
            stride = walkStride, volume = walkVolume;
            break;
        case Engine::AnimalGaitKind::Trot:
            stride = trotStride, volume = trotVolume;
            break;
        case Engine::AnimalGaitKind::Run:
            stride = runStride, volume = runVolume;
            break;
        case Engine::AnimalGaitKind::Swim:
            stride = swimStride, volume = swimVolume;
            break;
        default:
            break;  // standing, flying or in the air: no steps
    }
    // A zero stride must not reach the fmod below. The distance so far is kept, so a stop does not
    // lose a part-made stride.
    if (stride <= 0 || (a->inAir() && !wet)) return;
    const Engine::Vector3 v = a->velocity();
    travelled_ += std::sqrt(v.x * v.x + v.z * v.z) * dt;
    if (travelled_ < stride) return;
    // With a stride of 0.5, 0.4 plus 0.7 travelled leaves 0.1 and sounds one step, though two
    // strides were covered.
    travelled_ = std::fmod(travelled_, stride);
    ++steps_;
    const auto& names = wet ? waterSteps : groundSteps;
    if (names.empty() || !sound) return;
    const auto& name =
        names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))];
    sound->Play(name, volume * random.Range(0.8f, 1.2f), random.Range(0.9f, 1.1f));
}

}  // namespace Quillomb::Content
