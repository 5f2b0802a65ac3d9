#pragma once
// What every knock of a prop shares: the way it flies and the sound it makes.

#include <array>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

/// Unit vector from `from` to 2 m above `prop`; zero when they are 1e-5 m apart or less.
inline Engine::Vector3 KnockDirection(Engine::Vector3 prop, Engine::Vector3 from) {
    const Engine::Vector3 way = prop + Engine::Vector3::up() * 2.0f - from;
    const float length = way.magnitude();
    return length > 1e-5f ? way / length : Engine::Vector3{};
}

/// Plays one of `sounds`, picked uniformly, at a volume and then a pitch drawn from 0.8 .. 1.2.
template <std::size_t N>
void PlayKnockSound(Engine::World& world, const std::array<const char*, N>& sounds) {
    Engine::Random& random = world.random();
    const char* sound = sounds[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play(sound, volume, pitch);
}

}  // namespace Quillomb::Game
