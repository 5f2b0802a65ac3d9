#pragma once
// Audio clips: decoded sound data shared by sources, mixers and asset bundles.
//
// A clip holds interleaved float samples in [-1, 1]. Clips are assets, not scene objects: they
// are shared with std::shared_ptr and outlive the bundle or folder they came from. A clip made
// by an asset bundle starts in loadState Loading and is filled over the following frames; it
// can be played only once Loaded. Once Loaded its samples never change, so the mixing thread
// may read them without a lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip {
  public:
    /// A loaded clip of `samples` (interleaved, `channels` per frame) at `frequency` Hz.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples);
    /// A clip of `frames` frames whose samples a loader fills before calling MarkLoaded().
    static std::shared_ptr<AudioClip> CreateLoading(std::string name, int channels, int frequency,
                                                    std::size_t frames);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Sample rate in Hz.
    int frequency() const { return frequency_; }
    /// Length in frames (samples per channel).
    std::size_t samples() const { return frames_; }
    /// Length in seconds of playback at pitch 1.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0;
    }
    AudioDataLoadState loadState() const { return state_; }
    /// Interleaved samples; complete only when Loaded.
    std::span<const float> data() const { return data_; }

    /// For loaders, while Loading: the samples to fill.
    std::span<float> MutableData() { return data_; }
    void MarkLoaded() { state_ = AudioDataLoadState::Loaded; }
    void MarkFailed() { state_ = AudioDataLoadState::Failed; }

  private:
    AudioClip(std::string name, int channels, int frequency, std::size_t frames);
    std::string name_;
    int channels_ = 1;
    int frequency_ = 0;
    std::size_t frames_ = 0;
    std::vector<float> data_;
    AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace Engine
