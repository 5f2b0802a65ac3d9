/*
 * Mixes voices into a float buffer, each voice keeping its own fractional read position in clip
 * frames. Play appends a voice, Update copies new settings onto voices by id, and Mix advances the
 * positions and drops the voices that have ended.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Mixer::Mixer(int outputRate, int outputChannels)
    : rate_(outputRate > 0 ? outputRate : 44100), channels_(std::clamp(outputChannels, 1, 8)) {}

void Mixer::Play(const VoiceState& voice) {
    // Mix relies on this check: it dereferences the clip without testing it, and wrapping a loop
    // by a length of zero would make the position NaN.
    if (!voice.clip || voice.clip->loadState() != AudioDataLoadState::Loaded ||
        voice.clip->samples() == 0)
        return;
    voices_.push_back(Voice{voice, 0.0});
}

void Mixer::Stop(std::uint64_t id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.state.id == id; });
}

void Mixer::Update(std::span<const VoiceState> voices, float masterVolume) {
    master_ = std::clamp(masterVolume, 0.0f, 1.0f);
    for (const VoiceState& s : voices)
        for (Voice& v : voices_)
            if (v.state.id == s.id) {
                v.state.volume = s.volume;
                v.state.pitch = s.pitch;
                v.state.loop = s.loop;
            }
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::size_t>(frames) * channels_, 0.0f);
    for (Voice& v : voices_) {
        const AudioClip& clip = *v.state.clip;
        const auto data = clip.data();
        const int cc = clip.channels();
        const double length = static_cast<double>(clip.samples());
        // Clip frames to advance per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output
        // steps by 0.5, so every second output frame is interpolated. A negative pitch counts as 0
        // and holds the position.
        const double step = std::max(0.0f, v.state.pitch) * clip.frequency() / rate_;
        const float gain = std::clamp(v.state.volume, 0.0f, 1.0f) * master_;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.state.loop) break;
                // Keeps the overshoot, so the loop stays in time: with length 100, position 100.5
                // goes on at 0.5.
                v.position = std::fmod(v.position, length);
            }
            const std::size_t i0 = static_cast<std::size_t>(v.position);
            std::size_t i1 = i0 + 1;
            // The last frame has no successor: a loop blends into its first frame, other voices
            // hold the last value.
            if (i1 >= clip.samples()) i1 = v.state.loop ? 0 : i0;
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            float* o = out + static_cast<std::size_t>(f) * channels_;
            auto sample = [&](int c) {
                const float a = data[i0 * cc + c], b = data[i1 * cc + c];
                return a + (b - a) * t;
            };
            if (cc == 1) {
                const float s = sample(0) * gain;
                for (int c = 0; c < channels_; ++c)
                    o[c] += s;
            } else if (channels_ == 1) {
                o[0] += 0.5f * (sample(0) + sample(1)) * gain;
            } else {
                o[0] += sample(0) * gain;
                o[1] += sample(1) * gain;
            }
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.state.loop && v.position >= static_cast<double>(v.state.clip->samples());
    });
    // Clips only after all voices are summed, so 0.8 + 0.7 - 0.6 gives 0.9 and not 0.4.
    for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * channels_; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Engine
