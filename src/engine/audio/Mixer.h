#pragma once
// Mixes voices into an interleaved float output buffer: resampling with linear interpolation
// to the output rate (times the voice's pitch), mono/stereo conversion, volume x master volume,
// clipped to [-1, 1]. Not locked: the SDL backend calls every method under the audio device's
// lock, Mix from the audio thread.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class Mixer {
  public:
    Mixer(int outputRate, int outputChannels);
    void Play(const VoiceState& voice);
    void Stop(std::uint64_t id);
    /// Takes the volume, pitch and loop of voices it knows; voices it does not know are ignored.
    void Update(std::span<const VoiceState> voices, float masterVolume);
    /// Fills `frames` output frames (overwriting `out`); voices that reach their clip's end
    /// without looping are dropped.
    void Mix(float* out, int frames);
    std::size_t voiceCount() const { return voices_.size(); }
    int outputRate() const { return rate_; }
    int outputChannels() const { return channels_; }

  private:
    struct Voice {
        VoiceState state;
        double position = 0;  // in clip frames
    };
    int rate_;
    int channels_;
    float master_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace Engine
