#pragma once
// Where the sound of playing sources goes. The Audio service tells its backend, on the main
// thread, when a voice starts and stops and, once per frame, the state of every live voice.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

/// One sound being played by a source: its main clip or one of its one-shots.
struct VoiceState {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // the source's volume x the one-shot's scale, 0..1, before master volume
    float pitch = 1;   // playback speed factor
    bool loop = false;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// A voice starts at the start of its clip; `masterVolume` is the master volume now (0..1),
    /// `realTime` the World's realtimeSinceStartup (real seconds).
    virtual void Play(const VoiceState& voice, float masterVolume, double realTime) = 0;
    /// A voice ends (stopped, or its clip has played out).
    virtual void Stop(std::uint64_t id) = 0;
    /// Once per frame: every live voice with its current volume, pitch and loop flag, and the
    /// master volume (0..1). Transient: do not keep the span.
    virtual void Update(std::span<const VoiceState> voices, float masterVolume) = 0;
};

/// What the silent backend heard start.
struct PlayedSound {
    std::string clip;
    float volume = 1;  // before master volume
    float pitch = 1;
    double time = 0;  // realtimeSinceStartup when it started
    bool loop = false;
    float masterVolume = 1;  // the master volume when it started
};

/// Plays nothing; records every voice that started. The default backend (tests, headless).
class SilentAudioBackend : public AudioBackend {
  public:
    void Play(const VoiceState& voice, float masterVolume, double realTime) override;
    void Stop(std::uint64_t id) override;
    void Update(std::span<const VoiceState> voices, float masterVolume) override;

    /// Every sound started so far, oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }
    /// Number of voices live at the last Update.
    std::size_t liveVoices() const { return live_; }

  private:
    std::vector<PlayedSound> played_;
    std::size_t live_ = 0;
};

}  // namespace Engine
