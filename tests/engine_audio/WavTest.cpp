/*
 * Assembles WAV files byte by byte and checks what DecodeWav makes of them: the samples of
 * supported encodings, and a null clip with a log entry for bad input. Put and Tag append the
 * primitive fields, and MakeWav joins them into a whole file from format numbers and raw sample
 * data. Since the files are built without the engine's encoder, a mistake shared by encoder and
 * decoder cannot hide; one test joins the two on purpose. The final test is of another kind: it
 * loads the real sound folder and checks the clips by name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioFiles.h"
#include "engine/audio/Wav.h"
#include "engine/log/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first, as WAV stores its numbers: 0xFFFE with n = 2 gives
// FE FF. Higher bytes are dropped silently.
void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Tag(Bytes& b, const char* t) {
    // Copies four characters and leaves out the terminating zero, so the tag must have at least
    // four; "fmt " needs its trailing space.
    b.insert(b.end(), t, t + 4);
}

// A WAV file with the given format fields and raw data; `extra` is a chunk put before "data".
Bytes MakeWav(int tag, int channels, int rate, int bits, const Bytes& data, bool extensible = false,
              bool junkChunk = false) {
    // The format chunk is built apart because its size must be written before it: 16 bytes for the
    // plain form, 40 for the extensible one.
    Bytes fmt;
    Put(fmt, extensible ? 0xFFFE : tag, 2);
    Put(fmt, channels, 2);
    Put(fmt, rate, 4);
    // Bytes per second, then bytes per frame. For 22050 Hz mono at 16 bits these are 44100 and 2.
    Put(fmt, rate * channels * bits / 8, 4);
    Put(fmt, channels * bits / 8, 2);
    Put(fmt, bits, 2);
    if (extensible) {
        // Counts the extension bytes that follow this field: 2 + 4 + 2 + 14 = 22.
        Put(fmt, 22, 2);
        Put(fmt, bits, 2);
        Put(fmt, 0, 4);
        Put(fmt, tag, 2);  // sub-format GUID: format tag, then the fixed tail
        for (int i = 0; i < 14; ++i)
            fmt.push_back(0);
    }
    Bytes body;
    Tag(body, "WAVE");
    Tag(body, "fmt ");
    Put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (junkChunk) {  // odd-sized chunk: padded to an even size
        Tag(body, "LIST");
        // The size field says 3 although four bytes follow. A reader that skips only 3 would look
        // for the next chunk one byte too early and miss "data".
        Put(body, 3, 4);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    // No pad byte is added after the samples, so callers pass data of even length.
    Tag(body, "data");
    Put(body, static_cast<std::uint32_t>(data.size()), 4);
    body.insert(body.end(), data.begin(), data.end());
    Bytes out;
    Tag(out, "RIFF");
    // The RIFF size covers what follows it, "WAVE" included, which is the file length less 8.
    Put(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Floats(std::initializer_list<float> fs) {
    Bytes b;
    for (float f : fs) {
        std::uint32_t u;
        // Copying the bits avoids an aliasing cast, and Put then fixes the byte order whatever the
        // host's is: 0.25f is 0x3E800000 and becomes 00 00 80 3E.
        std::memcpy(&u, &f, 4);
        Put(b, u, 4);
    }
    return b;
}

// One file with the samples expected from it, interleaved by channel and scaled to [-1, 1].
struct GoodCase {
    const char* what;
    Bytes file;
    int channels;
    std::vector<float> samples;
};

TEST(Wav, DecodesEverySupportedEncoding) {
    // Integer samples are divided by half their range: 0x4000 / 32768 = 0.5 at 16 bits and
    // 0x400000 / 8388608 = 0.5 at 24. Eight-bit samples are unsigned around 128, so 192 gives 64 /
    // 128 = 0.5. The float 2.0 must come back clamped to 1.
    const std::vector<GoodCase> cases = {
        {"pcm16 mono",
         MakeWav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}),
         1,
         {0.5f, -1.0f, 32767 / 32768.0f}},
        {"pcm8 stereo",
         MakeWav(1, 2, 8000, 8, {128, 0, 192, 255}),
         2,
         {0.0f, -1.0f, 0.5f, 127 / 128.0f}},
        {"pcm24 mono",
         MakeWav(1, 1, 48000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}),
         1,
         {0.5f, -0.5f}},
        {"float32 stereo",
         MakeWav(3, 2, 44100, 32, Floats({0.25f, -0.75f, 2.0f, 0.0f})),
         2,
         {0.25f, -0.75f, 1.0f, 0.0f}},
        {"extensible pcm16 with odd chunk",
         MakeWav(1, 1, 22050, 16, {0x00, 0x20}, true, true),
         1,
         {0.25f}},
    };
    for (const auto& c : cases) {
        Engine::Log log;
        auto clip = Engine::DecodeWav("x", c.file, log);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->loadState(), Engine::AudioDataLoadState::Loaded);
        ASSERT_EQ(clip->data().size(), c.samples.size()) << c.what;
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.samples[i], 1e-6) << c.what << " sample " << i;
    }
}

TEST(Wav, LengthIsFramesOverRate) {
    Engine::Log log;
    // 2000 bytes at 2 channels of 2 bytes are 500 frames, and 500 / 1000 Hz is half a second.
    // samples() counts frames, not single values.
    auto clip = Engine::DecodeWav("x", MakeWav(1, 2, 1000, 16, Bytes(2000, 0)), log);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 500u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(Wav, RefusesBadFilesWithTheirNameLogged) {
    Bytes good = MakeWav(1, 1, 22050, 16, {1, 2, 3, 4});
    Bytes truncated = good;
    truncated.resize(truncated.size() - 1);
    // Twenty bytes end just after the format chunk's size, so 16 bytes are promised and none are
    // there.
    Bytes headerOnly(good.begin(), good.begin() + 20);
    Bytes badAlign = good;
    // The low byte of the field at 12 + 8 + 12 = 32; mono at 16 bits would need 2.
    badAlign[32] = 7;  // block align
    // The remaining fields of a case are kept consistent where possible. Six channels get 12
    // bytes, one full frame, so the channel count alone is at fault.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"garbage", Bytes(64, 0xAB)},
        {"truncated data", truncated},
        {"cut in the format chunk", headerOnly},
        {"adpcm", MakeWav(2, 1, 22050, 4, {1, 2})},
        {"six channels", MakeWav(1, 6, 22050, 16, Bytes(12, 0))},
        {"rate zero", MakeWav(1, 1, 0, 16, {0, 0})},
        {"float64", MakeWav(3, 1, 22050, 64, Bytes(8, 0))},
        {"no samples", MakeWav(1, 1, 22050, 16, {})},
        {"inconsistent block size", badAlign},
    };
    for (const auto& [what, bytes] : cases) {
        Engine::Log log;
        EXPECT_FALSE(Engine::DecodeWav("broken", bytes, log)) << what;
        EXPECT_TRUE(log.Contains("Audio clip 'broken' skipped")) << what;
    }
}

TEST(Wav, EveryTruncationOfAGoodFileIsRefusedSafely) {
    // With the odd LIST chunk the file has 96 bytes, so the cuts fall inside each chunk header and
    // body. The loop stops before the full length, which would decode.
    const Bytes good = MakeWav(1, 2, 22050, 16, Bytes(40, 0x11), false, true);
    for (std::size_t n = 0; n < good.size(); ++n) {
        Engine::Log log;
        EXPECT_FALSE(Engine::DecodeWav("cut", {good.data(), n}, log)) << n;
    }
}

TEST(Wav, EncodeThenDecodeRoundTrips) {
    const std::vector<float> s = {0.0f, 0.5f, -0.5f, 0.999f};
    Engine::Log log;
    auto clip = Engine::DecodeWav("rt", Engine::EncodeWav16(s, 2, 11025), log);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 11025);
    EXPECT_EQ(clip->samples(), 2u);
    // One 16-bit step is about 0.00003, so the tolerance leaves room for rounding but not for a
    // wrong scale.
    for (std::size_t i = 0; i < s.size(); ++i)
        EXPECT_NEAR(clip->data()[i], s[i], 1e-4);
}

std::string ContentDir() {
    const char* dir = std::getenv("QUILLOMB_CONTENT_DIR");
    // An empty variable counts as unset; otherwise the sounds would be sought in "/sounds" at the
    // root.
    return dir && *dir ? dir : QUILLOMB_SOURCE_DIR "/content";
}

TEST(SoundContent, EveryPlayedNameIsAShortClipAndTheAmbienceIsALongOne) {
    Engine::Log log;
    auto clips = Engine::LoadAudioFolder(ContentDir() + "/sounds", log);
    // One skipped or doubtful file in the folder is enough to fail here, even if its name is not
    // in the list below.
    EXPECT_TRUE(log.Entries().empty());
    std::vector<std::string> names = {"Attack_snd",
                                      "coin",
                                      "eat",
                                      "getHit",
                                      "jump2",
                                      "get_hit",
                                      "win",
                                      "countdown",
                                      "chpok",
                                      "hit1",
                                      "hit2",
                                      "hit3",
                                      "hit4",
                                      "tarnelAttack1",
                                      "tarnelAttack2",
                                      "tarnelAttack3",
                                      "robotAttack",
                                      "jump",
                                      "forestAmbient2LQ",
                                      "step_grass1",
                                      "step_grass2",
                                      "step_grass3",
                                      "step_water1",
                                      "step_water2",
                                      "splash"};
    // Adds 6 x 3 names such as "boar_growl" to the 25 above.
    for (const char* species : {"boar", "wolf", "hare", "fox", "deer", "goat"})
        for (const char* voice : {"_growl", "_yelp", "_death"})
            names.push_back(std::string(species) + voice);
    for (const auto& name : names) {
        // Stays null when no clip has the name, which the ASSERT below reports. Names must match
        // exactly: "getHit" and "get_hit" are two clips.
        Engine::AudioClipPtr clip;
        for (const auto& c : clips)
            if (c->name() == name) clip = c;
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_EQ(clip->frequency(), 22050) << name;
        float peak = 0;
        for (float v : clip->data())
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << name << " is (nearly) silent";
        if (name == "forestAmbient2LQ")
            EXPECT_GE(clip->length(), 4.0f);
        else
            EXPECT_LT(clip->length(), 2.0f) << name;
    }
}

}  // namespace
