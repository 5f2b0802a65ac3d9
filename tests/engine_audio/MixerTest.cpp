/*
 * Checks the mixing arithmetic sample by sample on tiny clips, then lets SDL's dummy driver run
 * it. Play adds a voice, Update hands over current volumes by voice id, and Mix fills the output,
 * moves the voices on and drops those that have ended. In the SDL test mixing happens on another
 * thread, so the test polls with a deadline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/log/Log.h"

namespace {

using Engine::AudioClip;
using Engine::Mixer;
using Engine::VoiceState;

VoiceState Voice(std::uint64_t id, Engine::AudioClipPtr clip, float volume = 1, float pitch = 1,
                 bool loop = false) {
    return VoiceState{id, std::move(clip), volume, pitch, loop};
}

TEST(Mixer, ScalesByVolumeAndMasterAndSpreadsMonoToStereo) {
    Mixer mixer(1000, 2);
    mixer.Play(Voice(1, AudioClip::Create("m", 1, 1000, {0.8f, -0.4f, 0.2f})));
    // Carries no clip: Update finds the voice by id and keeps the clip it has. The samples are
    // then scaled by 0.5 * 0.5, so 0.8 becomes 0.2.
    std::vector<VoiceState> live = {Voice(1, nullptr, 0.5f)};
    mixer.Update(live, 0.5f);
    // Filled with 9 to show that Mix overwrites the buffer, the silent last frame included.
    std::vector<float> out(8, 9.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{0.2f, 0.2f, -0.1f, -0.1f, 0.05f, 0.05f, 0, 0}));
    EXPECT_EQ(mixer.voiceCount(), 0u);  // played out
}

TEST(Mixer, ResamplesByRateAndPitchWithInterpolation) {
    // A 500 Hz ramp mixed at 1000 Hz: every second output frame lies between two clip frames.
    Mixer mixer(1000, 1);
    auto ramp = AudioClip::Create("r", 1, 500, {0.0f, 0.2f, 0.4f, 0.6f});
    mixer.Play(Voice(1, ramp));
    std::vector<float> out(8);
    mixer.Mix(out.data(), 8);
    // Each output frame moves 0.5 clip frames. At position 3.5 there is no next frame to blend
    // with, so 0.6 is held.
    const std::vector<float> expect = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f};
    for (std::size_t i = 0; i < expect.size(); ++i)
        EXPECT_NEAR(out[i], expect[i], 1e-6) << i;

    mixer.Play(Voice(2, ramp, 1, 2));  // pitch 2 at 500 -> 1000 Hz: one clip frame per frame
    std::vector<float> fast(5);
    mixer.Mix(fast.data(), 5);
    EXPECT_EQ(fast, (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST(Mixer, LoopsWrapStereoFoldsToMonoAndTheSumIsClipped) {
    Mixer mixer(1000, 1);
    mixer.Play(Voice(1, AudioClip::Create("l", 1, 1000, {0.1f, 0.3f}), 1, 1, true));
    // Folding averages the channels, which gives frames of 0.5 and 1.
    mixer.Play(Voice(2, AudioClip::Create("s", 2, 1000, {1.0f, 0.0f, 1.0f, 1.0f})));
    mixer.Play(Voice(3, AudioClip::Create("loud", 1, 1000, {0.2f, 0.2f})));
    std::vector<float> out(5);
    mixer.Mix(out.data(), 5);
    EXPECT_NEAR(out[0], 0.1f + 0.5f + 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(out[1], 1.0f);  // 0.3 + 1 + 0.2 clipped
    // The other two voices are over after two frames, and the loop is back at its start.
    EXPECT_NEAR(out[2], 0.1f, 1e-6);
    EXPECT_NEAR(out[3], 0.3f, 1e-6);
    EXPECT_EQ(mixer.voiceCount(), 1u);  // only the loop is left
    mixer.Stop(1);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SdlAudioBackend, OpensOnTheDummyDriverAndItsCallbackMixes) {
    // Must be set before the backend is built, as SDL reads it when it picks a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine::Log log;
    Engine::SdlAudioBackend backend(log);
    ASSERT_TRUE(backend.isOpen()) << (log.Entries().empty() ? "" : log.Entries().back().text);
    EXPECT_EQ(backend.driver(), "dummy");
    auto clip = AudioClip::Create("c", 1, 22050, std::vector<float>(2205, 0.5f));
    backend.Play(Voice(1, clip), 1, 0);
    // The mixing thread plays the 0.1 s clip out and drops it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend.mixingVoices() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(backend.mixingVoices(), 0u);
}

}  // namespace
