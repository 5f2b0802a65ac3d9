/*
 * Drives the sound player and the media loader in a bare World and checks the clips that reach the
 * silent audio backend and the exact log lines. The first fixture builds a SoundController with
 * two effect sources and one ambient source; the second adds the map and the
 * StreamingAssetsController, which feeds both of them. Clips reach the dictionary either directly
 * from a test, from the loader's scene fields on its first frame, or from a bundle loaded by a
 * routine over several frames. Time moves only when a test steps the world, so a clip's length and
 * pitch decide exactly when its source is free again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentDir.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "menu/MapController.h"
#include "settings/SoundController.h"
#include "settings/StreamingAssetsController.h"

namespace {

namespace fs = std::filesystem;
using Quillomb::AssetBundles::StreamingAssetsController;
using Quillomb::Game::MapController;
using Quillomb::Sound::SoundController;

using TestSupport::ContentDir;

// A clip of `seconds` of silence.
Engine::AudioClipPtr Clip(const std::string& name, float seconds = 1.0f) {
    // The sample count sets the length: 0.5 s at 1000 samples per second gives 500 zero samples.
    return Engine::AudioClip::Create(name, 1, 1000,
                                     std::vector<float>(static_cast<std::size_t>(seconds * 1000)));
}

// Copies the texts, so a list taken before a step can be compared with one taken after it. The
// cast is there because the log is reached through a non-const World.
std::vector<std::string> Texts(const Engine::World& world) {
    std::vector<std::string> out;
    for (const auto& e : const_cast<Engine::World&>(world).log().Entries())
        out.push_back(e.text);
    return out;
}

// The world owns the objects; `sound` and `ambient` only point into it and are valid for as long
// as it lives.
class SoundTest : public ::testing::Test {
  protected:
    Engine::World world;
    SoundController* sound = nullptr;
    Engine::AudioSource* ambient = nullptr;

    void SetUp() override {
        auto& go = world.CreateObject("Sound");
        sound = &go.AddComponent<SoundController>();
        // Two sources are the whole supply for effects, so a third sound at the same moment finds
        // none free. The ambient source is separate and takes none of them.
        for (int i = 0; i < 2; ++i)
            sound->sources.emplace_back(
                &world.CreateObject("Source", &go.transform()).AddComponent<Engine::AudioSource>());
        ambient =
            &world.CreateObject("Ambient", &go.transform()).AddComponent<Engine::AudioSource>();
        ambient->loop = true;
        sound->ambientSource = ambient;
    }
    // Names of the clips the backend has received since the world was made, in order. The list
    // grows and is not cleared between checks, so the tests compare the whole history or its last
    // entry.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : world.Service<Engine::Audio>().silentBackend()->played())
            out.push_back(p.clip);
        return out;
    }
    // Without the ambient clip the table still holds both effects, which lets a test tell a
    // missing ambient from an empty table.
    static SoundController::SoundDictionary Table(bool withAmbient) {
        SoundController::SoundDictionary table{{"coin", Clip("coin")}, {"eat", Clip("eat", 0.5f)}};
        if (withAmbient) table.emplace("forestAmbient2LQ", Clip("forestAmbient2LQ", 5));
        return table;
    }
};

TEST_F(SoundTest, SoundsBeforeTheTableAreRefusedWithAnError) {
    EXPECT_EQ(SoundController::Instance(), sound);
    sound->Play("coin", 1, 1);
    EXPECT_EQ(Texts(world), (std::vector<std::string>{
                                "Sound dictionary is not initialized. Sounds cannot be played."}));
    // The step gives a wrongly queued sound the chance to reach the backend before the list is
    // checked.
    world.Step(0.1);
    EXPECT_TRUE(Played().empty());
}

TEST_F(SoundTest, BusySourcesDropTheSoundSilentlyAndFreeOnesAreReused) {
    sound->InitializeSoundDictionary(Table(true));
    EXPECT_TRUE(ambient->isPlaying());
    sound->Play("coin", 0.8f, 1.2f);
    sound->Play("eat", 1.0f, 0.9f);
    // The volumes and pitches differ between the calls so that later checks can tell which call a
    // source is serving.
    sound->Play("coin", 1.0f, 1.0f);  // both sources busy
    world.Step(0.1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"forestAmbient2LQ", "coin", "eat"}));
    // Index 0 is the ambient clip, started by the initialization, so the first effect is at index
    // 1.
    const auto& first = world.Service<Engine::Audio>().silentBackend()->played()[1];
    EXPECT_FLOAT_EQ(first.volume, 0.8f);
    EXPECT_FLOAT_EQ(first.pitch, 1.2f);
    EXPECT_TRUE(Texts(world).empty());

    // "eat" (0.5 s at pitch 0.9) ends first: its source takes the next sound.
    world.Run(5, 0.1);
    // With the step above, 0.6 s have passed. "eat" lasts 0.5 / 0.9, about 0.56 s, and is over;
    // "coin" lasts 1 / 1.2, about 0.83 s, and still holds source 0.
    sound->Play("coin", 1.0f, 1.0f);
    world.Step(0.1);
    // Ambient, "coin", "eat" and this "coin" make four; the dropped one is not made up for later.
    EXPECT_EQ(Played().size(), 4u);
    EXPECT_TRUE(sound->sources[1]->isPlaying());
    EXPECT_FLOAT_EQ(sound->sources[1]->pitch, 1.0f);
    // Source 0 keeps the pitch of the first "coin", which shows that the new sound did not cut it
    // off.
    EXPECT_FLOAT_EQ(sound->sources[0]->pitch, 1.2f);
}

TEST_F(SoundTest, MissingAmbientIsLoggedAndEverythingElseStillPlays) {
    sound->InitializeSoundDictionary(Table(false));
    EXPECT_EQ(Texts(world),
              (std::vector<std::string>{"Ambient clip not found in the loaded bundle."}));
    EXPECT_FALSE(ambient->isPlaying());
    sound->Play("coin", 1, 1);
    sound->Play("nothing by that name", 1, 1);
    world.Step(0.1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"coin"}));
    EXPECT_EQ(Texts(world).size(), 1u);  // the unknown name logged nothing
}

// ---- media loading ------------------------------------------------------------------------

class MediaTest : public SoundTest {
  protected:
    MapController* map = nullptr;
    Engine::Image* mapImage = nullptr;
    StreamingAssetsController* media = nullptr;
    fs::path temp;

    // Nothing is stepped here, so a test can still fill the loader's scene fields before its first
    // frame. The process id in the folder name keeps test processes running side by side apart.
    void SetUp() override {
        SoundTest::SetUp();
        world.Service<Engine::Assets>().SetStreamingAssetsPath(ContentDir() + "/StreamingAssets");
        mapImage = &world.CreateObject("MapImage").AddComponent<Engine::Image>();
        map = &world.CreateObject("Map").AddComponent<MapController>();
        map->mapScreenshot = mapImage;
        media = &world.CreateObject("Media").AddComponent<StreamingAssetsController>();
        media->soundController = sound;
        media->mapController = map;
        temp = fs::temp_directory_path() / ("quillomb-media-" + std::to_string(::getpid()));
        fs::create_directories(temp);
    }
    void TearDown() override { fs::remove_all(temp); }
    // Steps until the routine ends, for at most 500 frames of 0.02 s, which is 10 s of game time.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void RunUntilDone(const Engine::RoutineHandle& handle) {
        for (int i = 0; i < 500 && handle.IsRunning(); ++i)
            world.Step(0.02);
        ASSERT_FALSE(handle.IsRunning());
    }
};

TEST_F(MediaTest, StartHandsOverTheSceneClipsAndPicture) {
    // These fields must be set before the first step, because that is when the loader hands them
    // over.
    media->audioClips = {Clip("coin"), Clip("forestAmbient2LQ", 5)};
    auto sprite = std::make_shared<Engine::Sprite>(
        "worldmap", std::make_shared<Engine::Texture2D>("worldmap", 4, 4));
    media->mapSprite = sprite;
    world.Step(0.02);
    EXPECT_EQ(map->MapSprite(), sprite);
    EXPECT_EQ(mapImage->sprite, "worldmap");
    ASSERT_TRUE(sound->soundDictionary.has_value());
    EXPECT_EQ(sound->soundDictionary->size(), 2u);
    EXPECT_TRUE(ambient->isPlaying());
    EXPECT_TRUE(Texts(world).empty());
}

TEST_F(MediaTest, SoundsBundleLoadsOverFramesWithItsLogLines) {
    world.Step(0.02);  // the scene path first: nothing in the scene
    world.log().ClearEntries();
    // Emptied so that a table found at the end can only have come from the bundle.
    sound->soundDictionary.reset();
    // The bundle's WAV clips are about 190 KB of samples: several frames at 32 KiB each.
    world.Service<Engine::Assets>().SetDecodeBytesPerFrame(32 * 1024);

    auto handle = media->StartRoutine(media->DownloadAndCacheSounds());
    std::vector<std::size_t> waitingPerFrame;
    while (handle.IsRunning()) {
        // Comparing the log before and after one step gives the lines of that frame alone.
        const auto before = Texts(world);
        world.Step(0.02);
        const auto after = Texts(world);
        std::size_t waiting = 0;
        for (std::size_t i = before.size(); i < after.size(); ++i)
            waiting += after[i] == "Waiting for sounds to load...";
        waitingPerFrame.push_back(waiting);
        // Ends the test if the routine never finishes, as the loop has no other limit.
        ASSERT_LT(waitingPerFrame.size(), 500u);
    }
    const auto lines = Texts(world);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "All audio clips loaded.");
    std::size_t waitingLines = 0;
    // Goes over every line but the last. Writing the bound as i + 1 avoids subtracting from an
    // unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i], "Waiting for sounds to load...");
        ++waitingLines;
    }
    // About 190 KB at 32 KiB a frame needs roughly six frames, so more than three waiting lines
    // leaves some room.
    EXPECT_GT(waitingLines, 3u);  // the clips took several frames at this decoding budget
    // One waiting line a frame at most: the routine has to yield after each instead of looping
    // within a frame.
    for (auto n : waitingPerFrame)
        EXPECT_LE(n, 1u);
    ASSERT_TRUE(sound->soundDictionary.has_value());
    for (const char* name : {"Attack_snd", "coin", "hit4", "tarnelAttack3", "forestAmbient2LQ"})
        EXPECT_EQ(sound->soundDictionary->count(name), 1u) << name;
    EXPECT_TRUE(ambient->isPlaying());
    sound->Play("coin", 1, 1);
    world.Step(0.02);
    EXPECT_EQ(Played().back(), "coin");
}

TEST_F(MediaTest, FailedBundlesAreLoggedAndLeaveSoundsAndPictureAsTheyWere) {
    // A picture of another name than the bundle's, so the last check can tell a kept picture from
    // a loaded one.
    media->mapSprite = std::make_shared<Engine::Sprite>(
        "scene", std::make_shared<Engine::Texture2D>("scene", 2, 2));
    world.Step(0.02);
    world.log().ClearEntries();
    const std::size_t before = sound->soundDictionary->size();
    world.Service<Engine::Assets>().SetStreamingAssetsPath(temp.string());  // empty folder

    RunUntilDone(media->StartRoutine(media->DownloadAndCacheSounds()));
    RunUntilDone(media->StartRoutine(media->DownloadAndCacheSprites()));
    const auto lines = Texts(world);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        // rfind with position 0 matches only at the start, so this tests for the prefix; the next
        // check wants some reason after it.
        EXPECT_EQ(line.rfind("Failed to load asset bundle: ", 0), 0u) << line;
        EXPECT_GT(line.size(), std::string("Failed to load asset bundle: ").size()) << line;
    }
    EXPECT_EQ(sound->soundDictionary->size(), before);
    EXPECT_EQ(map->MapSprite()->name(), "scene");
}

TEST_F(MediaTest, SpritesBundleGivesTheMapItsPictureOrLogsAMissingOne) {
    world.Step(0.02);
    world.log().ClearEntries();
    RunUntilDone(media->StartRoutine(media->DownloadAndCacheSprites()));
    ASSERT_NE(map->MapSprite(), nullptr);
    EXPECT_EQ(map->MapSprite()->name(), "worldmap");
    EXPECT_GT(map->MapSprite()->texture()->width(), 1);
    EXPECT_TRUE(Texts(world).empty());

    // A "sprites" bundle without the picture.
    fs::copy_file(ContentDir() + "/StreamingAssets/sounds", temp / "sprites");
    // The copied file is a valid bundle under the expected name, so loading succeeds and only the
    // lookup of the picture fails. That is a different log line from the one for a bundle that
    // cannot be loaded.
    world.Service<Engine::Assets>().SetStreamingAssetsPath(temp.string());
    RunUntilDone(media->StartRoutine(media->DownloadAndCacheSprites()));
    EXPECT_EQ(Texts(world), (std::vector<std::string>{"Sprite worldmap not found in bundle."}));
    // The picture from the first load stays when the second finds none.
    EXPECT_EQ(map->MapSprite()->name(), "worldmap");
}

}  // namespace
