#pragma once
// The audio service: world.Service<Engine::Audio>(). It keeps every voice played by
// AudioSources, advances them once per frame in the Input phase by the real time of the frame
// (times each source's pitch), ends those whose clip has played out, and hands the live voices
// to its backend. The master volume (0..1, the listener's volume) scales everything heard.
//
// The backend is the silent one until SetBackend is called (the window sets an
// SdlAudioBackend). Clips by name: clips loaded with LoadClips (or added with AddClip) can be
// looked up with Clip(name).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

namespace Engine {

class World;
class AudioSource;

class Audio {
  public:
    explicit Audio(World& world);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The listener's volume, 0..1 (values outside are clamped). 1 at start.
    void SetMasterVolume(float volume);
    float masterVolume() const { return master_; }

    /// Replaces the backend; voices already playing continue on the new one from its next
    /// Update (they are started on it afresh). A null backend means the silent one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// The silent backend's record of what played, or nullptr when another backend is in use.
    SilentAudioBackend* silentBackend() {
        return dynamic_cast<SilentAudioBackend*>(backend_.get());
    }

    /// Loads every "*.wav" and "*.ogg" of `folder` (bad files are logged and skipped) into the clip
    /// table, and returns them sorted by name. A clip with a name already in the table replaces it.
    std::vector<AudioClipPtr> LoadClips(const std::string& folder);
    void AddClip(AudioClipPtr clip);
    /// The clip of that name from the table, or nullptr.
    AudioClipPtr Clip(std::string_view name) const;

    /// Number of voices sounding now.
    std::size_t voiceCount() const { return voices_.size(); }

    // Used by AudioSource.
    std::uint64_t StartVoice(AudioSource& source, AudioClipPtr clip, float volumeScale, bool main);
    void StopVoices(const AudioSource& source, bool mainOnly);
    bool IsPlaying(const AudioSource& source) const;
    float MainVoiceTime(const AudioSource& source) const;

  private:
    struct Voice {
        std::uint64_t id;
        Ref<AudioSource> source;
        const AudioSource* owner;  // identity only, never dereferenced without `source`
        AudioClipPtr clip;
        float volumeScale;
        bool main;
        double position = 0;  // clip seconds played
    };
    void Advance();
    VoiceState StateOf(const Voice& v) const;

    World& world_;
    int hook_ = 0;
    float master_ = 1;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::string, AudioClipPtr> clips_;
};

}  // namespace Engine
