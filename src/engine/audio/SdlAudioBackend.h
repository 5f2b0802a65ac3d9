#pragma once
// The SDL2 backend: opens an audio device (44100 Hz stereo float) whose callback mixes every
// live voice. When no device can be opened with the configured driver (no sound card), it
// retries with SDL's "dummy" driver, and failing that stays silent; both are logged.
// Mixer state is shared with SDL's audio thread under the device lock only.

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace Engine {

class Log;

class SdlAudioBackend : public AudioBackend {
  public:
    /// Opens the device now; `log` is used only here, on the calling thread.
    explicit SdlAudioBackend(Log& log);
    /// Closes the device (joining SDL's audio thread) and shuts SDL's audio down.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const VoiceState& voice, float masterVolume, double realTime) override;
    void Stop(std::uint64_t id) override;
    void Update(std::span<const VoiceState> voices, float masterVolume) override;

    /// True when a device is open (possibly on the dummy driver).
    bool isOpen() const { return device_ != 0; }
    /// The SDL driver in use ("pulseaudio", "alsa", "dummy", ...), empty when silent.
    const std::string& driver() const { return driver_; }
    /// Voices the mixer holds now (locks the device briefly).
    std::size_t mixingVoices();

  private:
    static void Callback(void* self, unsigned char* stream, int len);
    bool TryOpen(Log& log);

    unsigned device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    Mixer mixer_{44100, 2};
};

}  // namespace Engine
