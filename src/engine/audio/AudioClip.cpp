/*
 * Builds clips in one of two ways: complete from given samples, or as a silent buffer of the final
 * size that a loader fills later. The constructor is private, so the factories set the buffer and
 * load state together.
 */
#include "engine/audio/AudioClip.h"

namespace Engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::size_t frames)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency),
      frames_(frames) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
    if (channels < 1) channels = 1;
    // Drops an incomplete last frame: 5 stereo samples make 2 frames, and the buffer is cut to 4.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    samples.resize(frames * static_cast<std::size_t>(channels));
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency, frames));
    clip->data_ = std::move(samples);
    clip->state_ = AudioDataLoadState::Loaded;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateLoading(std::string name, int channels, int frequency,
                                                    std::size_t frames) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency, frames));
    // Uses the clip's own channel count, which the constructor has raised to at least 1, not the
    // raw argument.
    clip->data_.assign(frames * static_cast<std::size_t>(clip->channels_), 0.0f);
    clip->state_ = AudioDataLoadState::Loading;
    return clip;
}

}  // namespace Engine
