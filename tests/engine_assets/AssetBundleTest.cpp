/*
 * Checks how asset bundles are fetched, unpacked and dropped, using both the shipped content and
 * small bundles written to the temp folder. A request moves forward as the world steps, reading a
 * limited number of bytes a frame; its bundle then hands out clips and sprites, and WAV clips go
 * on decoding over later frames under a limit of their own. Frame counts are therefore part of
 * what is tested, and they are worked out from real file sizes so that changed content does not
 * break them. Failures are checked through the request's result and error text, or through the
 * world's log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioFiles.h"
#include "engine/audio/Wav.h"
#include "engine/core/World.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine::AudioDataLoadState;
using Engine::BundleEntryKind;
using Engine::WebRequestResult;

constexpr double kFrame = 1.0 / 30;

std::string Streaming() {
    return QUILLOMB_SOURCE_DIR "/content/StreamingAssets";
}

// Puts bytes in the temp folder and returns the path. The stream is a temporary, so it is closed
// and flushed by the end of its statement, before a caller can open the file. Writing the same
// name again replaces the content.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Bytes of samples in the shipped WAV sounds (the ones a bundle decodes over frames).
std::size_t ShippedWavSampleBytes() {
    std::size_t bytes = 0;
    // Takes 44 bytes off each file, the size of a plain WAV header. The sum is right only while
    // the shipped files carry no extra chunks, and the frame counts expected further down depend
    // on it.
    for (const auto& e : std::filesystem::directory_iterator(QUILLOMB_SOURCE_DIR "/content/sounds"))
        if (e.path().extension() == ".wav") bytes += std::filesystem::file_size(e.path()) - 44;
    return bytes;
}

// Builds a mono 16-bit WAV at 22050 Hz with every sample equal, so 100 frames make 200 bytes of
// samples.
Bytes Wav(std::size_t frames, float value = 0.5f) {
    return Engine::EncodeWav16(std::vector<float>(frames, value), 1, 22050);
}

struct AssetsTest : ::testing::Test {
    Engine::World world;
    Engine::Assets& assets = world.Service<Engine::Assets>();

    // Steps frames until the request is done; returns how many.
    int Finish(const Engine::AssetBundleRequestPtr& r) {
        // The cap turns a request that never completes into a failed check instead of a hang. A
        // request that is done already returns 0 without stepping the world.
        int frames = 0;
        while (!r->isDone() && frames < 10000) {
            world.Step(kFrame);
            ++frames;
        }
        return frames;
    }
    // Reports a failure but still returns whatever bundle the request holds, so tests that go on
    // to use it assert that it is set first.
    Engine::AssetBundlePtr Fetch(const std::string& path) {
        auto r = assets.RequestBundle(path);
        Finish(r);
        EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
        return r->assetBundle();
    }
};

TEST_F(AssetsTest, TheStreamingAssetsFolderIsTheContentOne) {
    EXPECT_TRUE(std::filesystem::exists(assets.streamingAssetsPath() + "/sounds"));
    // The trailing slash is dropped, which lets callers append "/sounds" without doubling it.
    assets.SetStreamingAssetsPath("/x/y/");
    EXPECT_EQ(assets.streamingAssetsPath(), "/x/y");
}

TEST_F(AssetsTest, ARequestReadsItsFileOverFramesWithRisingProgress) {
    assets.SetReadBytesPerFrame(100000);
    auto r = assets.RequestBundle(Streaming() + "/sounds");
    EXPECT_FALSE(r->isDone());
    // Nothing is read inside RequestBundle itself; the first bytes arrive with the first step.
    EXPECT_EQ(r->downloadProgress(), 0);
    float last = 0;
    int frames = 0;
    while (!r->isDone()) {
        world.Step(kFrame);
        ++frames;
        EXPECT_GE(r->downloadProgress(), last);
        last = r->downloadProgress();
    }
    const auto size = std::filesystem::file_size(Streaming() + "/sounds");
    // Size divided by the limit, rounded up: 250000 bytes would take (250000 + 99999) / 100000 = 3
    // frames, the last one partly filled.
    EXPECT_EQ(frames, static_cast<int>((size + 99999) / 100000));
    EXPECT_EQ(r->downloadedBytes(), size);
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(r->assetBundle()->name(), "sounds");
    for (const char* name :
         {"Attack_snd", "coin", "forestAmbient2LQ", "tarnelAttack3", "jump", "wolf_growl"})
        EXPECT_TRUE(r->assetBundle()->Contains(name)) << name;
}

TEST_F(AssetsTest, FailedRequestsSayWhy) {
    // The magic and version are valid, but nine bytes end inside the entry count, so the file
    // opens and reads well and fails only when parsed.
    const std::string corrupt = WriteFile("corrupt_bundle", {'Q', 'B', 'D', 'L', 1, 0, 0, 0, 9});
    struct Case {
        std::string url;
        WebRequestResult result;
        std::string error;
        bool doneAtOnce;
    };
    // The last field separates two kinds of failure. A URL of the wrong form is refused before any
    // frame runs, while a missing or corrupt file is noticed only once the world steps.
    const std::vector<Case> cases = {
        {Streaming() + "/nothing", WebRequestResult::ConnectionError, "Cannot open file", false},
        {"http://example.com/sounds", WebRequestResult::ProtocolError, "Unsupported URL scheme",
         true},
        {"file://server/share/sounds", WebRequestResult::ProtocolError, "without a local", true},
        {corrupt, WebRequestResult::DataProcessingError, "'corrupt_bundle' is corrupt", false},
    };
    for (const auto& c : cases) {
        auto r = assets.RequestBundle(c.url);
        EXPECT_EQ(r->isDone(), c.doneAtOnce) << c.url;
        Finish(r);
        EXPECT_EQ(r->result(), c.result) << c.url;
        EXPECT_NE(r->error().find(c.error), std::string::npos) << c.url << ": " << r->error();
        EXPECT_FALSE(r->assetBundle());
        // Progress reaches 1 on failure too, so a loading bar that waits for it does not stick;
        // success has to be read from the result.
        EXPECT_EQ(r->downloadProgress(), 1);
    }
    // Loading directly gives no request to carry the error, so the reason goes to the world's log.
    EXPECT_FALSE(assets.LoadBundleFromFile(corrupt));
    EXPECT_TRUE(world.log().Contains("Asset bundle not loaded: Asset bundle 'corrupt_bundle'"));
}

TEST_F(AssetsTest, FileUrlsWithEscapesAndAbortedRequests) {
    std::string error;
    Bytes bytes;
    ASSERT_TRUE(Engine::WriteBundle({{"a", BundleEntryKind::AudioClip, Wav(10)}}, bytes, error));
    const std::string path = WriteFile("my bundle", bytes);
    // The file on disk has a space in its name, so this passes only if %20 is decoded before
    // opening.
    EXPECT_TRUE(Fetch("file://" + std::string(::testing::TempDir()) + "/my%20bundle"));

    auto r = assets.RequestBundle(path);
    // Aborted before any step, so the file has not been read yet. The request must still end up
    // done, with an error result, and leave the pending list.
    r->Abort();
    world.Step(kFrame);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(assets.pendingRequests(), 0u);
}

TEST_F(AssetsTest, BundleClipsLoadOverFramesAndMatchTheLooseFiles) {
    const std::string loose = QUILLOMB_SOURCE_DIR "/content/sounds";
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(loose))
        if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") ++files;
    const std::size_t wavBytes = ShippedWavSampleBytes();
    auto bundle = Fetch(Streaming() + "/sounds");
    ASSERT_TRUE(bundle);
    assets.SetDecodeBytesPerFrame(64 * 1024);
    auto clips = bundle->LoadAllAudioClips();
    ASSERT_EQ(clips.size(), files);
    // Unloading while decoding is under way shows that the clips do not depend on the bundle's
    // bytes staying in it.
    bundle->Unload();  // clips still loading finish; the bundle itself is empty now
    EXPECT_FALSE(bundle->Contains("coin"));
    EXPECT_TRUE(bundle->LoadAllAudioClips().empty());

    int frames = 0;
    auto anyLoading = [&] {
        for (const auto& c : clips)
            if (c->loadState() != AudioDataLoadState::Loaded) return true;
        return false;
    };
    EXPECT_TRUE(anyLoading());
    // The limit of 100 frames ends the loop if a clip never finishes loading.
    while (anyLoading() && frames < 100) {
        world.Step(kFrame);
        ++frames;
    }
    // The WAV clips' samples at 64 KiB a frame (the Ogg ones come decoded).
    const int expected = static_cast<int>((wavBytes + 65535) / 65536);
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 1);
    Engine::Log log;
    for (const auto& clip : clips) {
        // A clip is named after its loose file without the extension, so the name leads back to
        // the source. The Ogg file is preferred where both exist.
        const std::string base = loose + "/" + clip->name();
        auto file = Engine::LoadAudioFile(
            std::filesystem::exists(base + ".ogg") ? base + ".ogg" : base + ".wav", log);
        ASSERT_TRUE(file) << clip->name();
        EXPECT_TRUE(std::equal(clip->data().begin(), clip->data().end(), file->data().begin(),
                               file->data().end()))
            << clip->name();
    }
}

TEST_F(AssetsTest, OggClipsComeDecodedAndACutOneIsLoggedAndLeftOut) {
    std::ifstream in(QUILLOMB_SOURCE_DIR "/tests/engine_audio/data/tone440.ogg", std::ios::binary);
    // The size check below guarantees that 900 bytes really is a cut and that the iterator range
    // stays inside the data.
    const Bytes ogg{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(ogg.size(), 1000u);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(
        Engine::WriteBundle({{"pcm", BundleEntryKind::AudioClip, Wav(100)},
                             {"vorbis", BundleEntryKind::AudioClip, ogg},
                             {"cut", BundleEntryKind::AudioClip, {ogg.begin(), ogg.begin() + 900}}},
                            bytes, error));
    auto bundle = Fetch(WriteFile("with-ogg", bytes));
    ASSERT_TRUE(bundle);
    auto clips = bundle->LoadAllAudioClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "pcm");
    EXPECT_EQ(clips[1]->name(), "vorbis");
    // No frame has been stepped since the clips were requested, so the Ogg clip was decoded within
    // the call itself, not by the per-frame decoder.
    EXPECT_EQ(clips[1]->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clips[1]->frequency(), 22050);
    EXPECT_NEAR(clips[1]->length(), 0.25f, 0.002f);
    EXPECT_TRUE(world.log().Contains(
        "Asset bundle 'with-ogg': audio clip 'cut' skipped: the file is truncated"));
}

TEST_F(AssetsTest, ABadClipEntryIsLoggedAndTheOthersLoad) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(Engine::WriteBundle({{"good", BundleEntryKind::AudioClip, Wav(100)},
                                     {"broken", BundleEntryKind::AudioClip, {'R', 'I', 'F', 'F'}},
                                     {"pic", BundleEntryKind::Texture, {1, 2, 3}}},
                                    bytes, error));
    auto bundle = Fetch(WriteFile("mixed", bytes));
    ASSERT_TRUE(bundle);
    auto clips = bundle->LoadAllAudioClips();
    // The texture is passed over because of its kind and the broken clip because it cannot be
    // decoded; neither stops the good one from loading.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->name(), "good");
    EXPECT_TRUE(world.log().Contains("Asset bundle 'mixed': audio clip 'broken' skipped"));
    world.Step(kFrame);
    EXPECT_EQ(clips[0]->loadState(), AudioDataLoadState::Loaded);

    EXPECT_FALSE(bundle->LoadSprite("pic"));
    EXPECT_TRUE(world.log().Contains("Asset bundle 'mixed': picture 'pic' skipped"));
    // Earlier messages are cleared so that the empty log below speaks only for the next two calls:
    // a wrong kind or an unknown name gives null without a message, unlike a picture that cannot
    // be decoded.
    world.log().ClearEntries();
    EXPECT_FALSE(bundle->LoadSprite("good"));  // an audio entry is no sprite
    EXPECT_FALSE(bundle->LoadSprite("missing"));
    EXPECT_TRUE(world.log().Entries().empty());
}

TEST_F(AssetsTest, TheSpritesBundleHoldsTheWorldMap) {
    auto bundle = Fetch(Streaming() + "/sprites");
    ASSERT_TRUE(bundle);
    auto map = bundle->LoadSprite("worldmap");
    ASSERT_TRUE(map);
    // The sprite is read after its bundle is emptied, so it must keep its own texture alive.
    bundle->Unload();
    EXPECT_EQ(map->name(), "worldmap");
    const auto& tex = *map->texture();
    EXPECT_EQ(tex.width(), 1024);
    EXPECT_EQ(tex.height(), 1024);
    EXPECT_EQ(map->rect().width, 1024);
    // Lakes and land (tests/menu checks them against the terrain).
    int water = 0, land = 0;
    // Samples the middle of each 32-pixel cell, 32 by 32 points in all. A point counts as water
    // when blue is its strongest channel, and as land otherwise.
    for (int y = 16; y < 1024; y += 32)
        for (int x = 16; x < 1024; x += 32) {
            const Engine::Color c = tex.GetPixel(x, y);
            ++(c.b > c.g && c.b > c.r ? water : land);
        }
    EXPECT_GT(water, 20);
    EXPECT_GT(land, water);
}

// A routine waits for the request and then for its clips frame by frame, the way the game's
// loader does.
struct Loader : Engine::Behaviour {
    std::vector<std::string> lines;
    Engine::AudioClipPtr ambient;
    // The path is taken by value because the routine outlives the call: a reference to the
    // caller's temporary string would dangle once the routine resumes after its first wait.
    Engine::Routine Load(std::string path) {
        auto request = world().Service<Engine::Assets>().RequestBundle(path);
        co_await request->Wait();
        lines.push_back("fetched at frame " + std::to_string(world().time().frameCount()));
        auto clips = request->assetBundle()->LoadAllAudioClips();
        // The state is checked before waiting, so each "waiting" line stands for one frame spent
        // and none is added once all clips are ready.
        for (;;) {
            bool loading = false;
            for (const auto& c : clips)
                loading = loading || c->loadState() != AudioDataLoadState::Loaded;
            if (!loading) break;
            lines.push_back("waiting");
            co_await Engine::NextFrame{};
        }
        for (const auto& c : clips)
            if (c->name() == "forestAmbient2LQ") ambient = c;
        lines.push_back("loaded");
    }
};

TEST_F(AssetsTest, ARoutineSeesTheBundleAndItsClipsArriveFrameByFrame) {
    assets.SetDecodeBytesPerFrame(100000);
    auto& loader = world.CreateObject("loader").AddComponent<Loader>();
    loader.StartRoutine(loader.Load(Streaming() + "/sounds"));
    // The routine is suspended on the request at this point; its first line comes only after the
    // file has been fetched.
    EXPECT_TRUE(loader.lines.empty());
    // Twenty frames must cover the fetch and all the decoding. At 100000 bytes a frame, shipped
    // WAV samples growing to around 2 MB would need a longer run.
    world.Run(20, kFrame);
    ASSERT_GE(loader.lines.size(), 3u);
    EXPECT_EQ(loader.lines.front(), "fetched at frame 1");
    EXPECT_EQ(loader.lines.back(), "loaded");
    // The WAV samples at 100 000 bytes a frame: the first check sees them all still loading,
    // the last pass decodes what is left.
    EXPECT_EQ(std::count(loader.lines.begin(), loader.lines.end(), "waiting"),
              static_cast<long>((ShippedWavSampleBytes() + 99999) / 100000));
    ASSERT_TRUE(loader.ambient);
    EXPECT_GE(loader.ambient->length(), 4);
}

}  // namespace
