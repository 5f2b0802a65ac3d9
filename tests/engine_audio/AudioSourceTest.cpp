/*
 * Plays clips through AudioSource against a silent backend, so timing can be counted in frames
 * without sound hardware. A source starts voices in the shared Audio service, each stepped frame
 * moves them on by real time and pitch, and finished voices drop out of voiceCount. Play restarts
 * the source's own clip, while PlayOneShot adds a voice beside it. The tests set volume, pitch and
 * loop on the source and read the outcome from the source, the service or the backend's record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {

using Engine::AudioClip;
using Engine::AudioSource;

constexpr double kFrame = 0.05;

// A clip of `seconds` at 1000 Hz mono.
Engine::AudioClipPtr Clip(const char* name, float seconds) {
    return AudioClip::Create(name, 1, 1000,
                             std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
}

struct AudioTest : ::testing::Test {
    Engine::World world;
    Engine::Audio& audio = world.Service<Engine::Audio>();
    // A reference to a component living in the world; it must not be used once its object is
    // destroyed.
    AudioSource& source = world.CreateObject("speaker").AddComponent<AudioSource>();

    // Frames until the source stops playing (at most 1000).
    int FramesUntilSilent(AudioSource& s) {
        int frames = 0;
        while (s.isPlaying() && frames < 1000) {
            world.Step(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioTest, PlaysForTheClipLengthOverPitchInRealTime) {
    struct Case {
        float length, pitch, timeScale;
        int frames;
    };
    // 0.5 s of clip = 10 frames of 0.05 s at pitch 1, 5 at pitch 2, 20 at pitch 0.5; the time
    // scale does not matter.
    for (const Case c : {Case{0.5f, 1, 1, 10}, Case{0.5f, 2, 1, 5}, Case{0.5f, 0.5f, 1, 20},
                         Case{0.5f, 1, 0, 10}, Case{0.52f, 1, 1, 11}}) {
        // The 0.52 s case needs 10.4 frames and so ends in the eleventh. Each case runs to
        // silence, so the next starts with no voice left.
        world.time().SetTimeScale(c.timeScale);
        source.pitch = c.pitch;
        source.PlayOneShot(Clip("c", c.length), 1);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(FramesUntilSilent(source), c.frames)
            << "length " << c.length << " pitch " << c.pitch << " scale " << c.timeScale;
    }
}

TEST_F(AudioTest, PlayRestartsStopEndsEverythingAndLoopKeepsGoing) {
    source.clip = Clip("main", 0.3f);
    source.Play();
    // Uses up 0.2 s of the 0.3 s; without the restart only two frames would remain instead of six.
    world.Run(4, kFrame);
    source.Play();  // restart: a full 0.3 s again
    EXPECT_EQ(FramesUntilSilent(source), 6);

    source.Play();
    source.PlayOneShot(Clip("shot", 1.0f));
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);

    source.loop = true;
    source.Play();
    world.Run(30, kFrame);
    EXPECT_TRUE(source.isPlaying());
    // 30 frames are 1.5 s, five passes of 0.3 s, so the position is back near 0.
    EXPECT_NEAR(source.time(), std::fmod(30 * kFrame, 0.3), 1e-4);
    source.loop = false;  // the current pass ends it
    EXPECT_LE(FramesUntilSilent(source), 6);
}

TEST_F(AudioTest, OneShotsOverlapAndTheSourceIsBusyUntilTheLongestEnds) {
    source.PlayOneShot(Clip("short", 0.1f));
    source.PlayOneShot(Clip("long", 0.4f));
    world.Run(3, kFrame);
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_TRUE(source.isPlaying());
    // 0.15 s have passed, which leaves 0.25 s of the long clip: five frames.
    EXPECT_EQ(FramesUntilSilent(source), 5);
}

TEST_F(AudioTest, DisablingDeactivatingOrDestroyingTheSourceStopsIt) {
    // 5 s is 100 frames, so no voice here can run out by itself.
    auto clip = Clip("c", 5);
    source.PlayOneShot(clip);
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());

    source.SetEnabled(true);
    source.PlayOneShot(clip);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(clip);  // refused while inactive
    EXPECT_EQ(audio.voiceCount(), 0u);

    source.gameObject().SetActive(true);
    source.PlayOneShot(clip);
    world.Destroy(source.gameObject());
    world.Step(kFrame);
    // Asks the service, because source may refer to a destroyed object by now.
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioTest, SilentBackendRecordsWhatStartedWithVolumePitchAndTime) {
    world.Run(2, kFrame);
    audio.SetMasterVolume(0);
    source.volume = 0.5f;
    source.pitch = 1.2f;
    source.PlayOneShot(Clip("coin", 0.1f), 0.8f);
    audio.SetMasterVolume(7);  // clamped
    source.clip = Clip("ambient", 1);
    source.loop = true;
    source.Play();
    const auto& played = audio.silentBackend()->played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "coin");
    // Volume is the source's 0.5 times the call's 0.8; master volume is recorded apart, as it
    // stood when each voice started.
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
    EXPECT_NEAR(played[0].time, 2 * kFrame, 1e-6);
    EXPECT_FLOAT_EQ(played[0].masterVolume, 0);
    EXPECT_EQ(played[1].clip, "ambient");
    EXPECT_TRUE(played[1].loop);
    EXPECT_FLOAT_EQ(played[1].masterVolume, 1);
}

TEST_F(AudioTest, NothingPlaysWithoutALoadedClip) {
    source.clip = nullptr;
    source.Play();
    auto loading = AudioClip::CreateLoading("pending", 1, 1000, 100);
    source.PlayOneShot(loading);
    EXPECT_FALSE(source.isPlaying());
    // Neither the null clip nor the unfinished one may reach the backend.
    EXPECT_TRUE(audio.silentBackend()->played().empty());
    EXPECT_TRUE(world.log().Contains("clip 'pending' is not loaded"));
}

TEST_F(AudioTest, ClipsByNameFromTheContentFolder) {
    auto clips = audio.LoadClips(QUILLOMB_SOURCE_DIR "/content/sounds");
    EXPECT_GE(clips.size(), 19u);
    ASSERT_TRUE(audio.Clip("coin"));
    EXPECT_EQ(audio.Clip("coin")->name(), "coin");
    EXPECT_FALSE(audio.Clip("nope"));
}

}  // namespace
