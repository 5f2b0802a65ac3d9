/*
 * Keeps the table of clips and plays them by name. InitializeSoundDictionary has to run before
 * Play can work, and a later call replaces the whole table.
 */
#include "settings/SoundController.h"

namespace Quillomb::Sound {

void SoundController::Play(const std::string& sound, float volume, float pitch) {
    if (!soundDictionary) {
        world().log().Error("Sound dictionary is not initialized. Sounds cannot be played.");
        return;
    }
    // Only an idle source is used, because setting the pitch below would also alter a sound still
    // playing on it.
    Engine::AudioSource* source = nullptr;
    for (const auto& candidate : sources)
        if (candidate && !candidate->isPlaying()) {
            source = candidate.get();
            break;
        }
    if (!source) return;
    auto it = soundDictionary->find(sound);
    if (it == soundDictionary->end() || !it->second) return;
    source->pitch = pitch;
    source->PlayOneShot(it->second, volume);
}

void SoundController::InitializeSoundDictionary(SoundDictionary dictionary) {
    soundDictionary = std::move(dictionary);
    auto it = soundDictionary->find(kAmbientClip);
    // The table is already stored here, so effects still play without the ambient clip.
    if (it == soundDictionary->end() || !it->second) {
        world().log().Error("Ambient clip not found in the loaded bundle.");
        return;
    }
    if (!ambientSource) return;
    ambientSource->clip = it->second;
    ambientSource->Play();
}

}  // namespace Quillomb::Sound
