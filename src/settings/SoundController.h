#pragma once
// Plays every sound effect of the game by clip name on a fixed set of one-shot sources, and the
// forest ambience on its own source.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace Quillomb::Sound {

class SoundController : public Engine::Behaviour {
  public:
    using SoundDictionary = std::map<std::string, Engine::AudioClipPtr, std::less<>>;
    static constexpr const char* kAmbientClip = "forestAmbient2LQ";

    /// One-shot sources, tried in this order.
    std::vector<Engine::Ref<Engine::AudioSource>> sources;
    Engine::Ref<Engine::AudioSource> ambientSource;
    /// Clip by name; none until InitializeSoundDictionary.
    std::optional<SoundDictionary> soundDictionary;

    /// The controller created last, or nullptr. Transient.
    static SoundController* Instance() { return instance_.get(); }

    /// Plays the clip `sound` once at `volume` (0..1) and `pitch` on the first idle source. With
    /// every source busy, or for a name without a clip, nothing plays and nothing is logged;
    /// before the table exists the call is refused with an error.
    void Play(const std::string& sound, float volume, float pitch);
    /// Keeps the table and starts the ambience from its "forestAmbient2LQ" clip (an error when it
    /// has none).
    void InitializeSoundDictionary(SoundDictionary dictionary);

  protected:
    void Awake() override { instance_ = Engine::Ref<SoundController>(this); }

  private:
    static inline Engine::Ref<SoundController> instance_;
};

}  // namespace Quillomb::Sound
