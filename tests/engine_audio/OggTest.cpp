#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TestFiles.h"
#include "engine/audio/AudioFiles.h"
#include "engine/audio/Ogg.h"
#include "engine/audio/Wav.h"
#include "engine/log/Log.h"

namespace {

using OggBytes = std::vector<std::uint8_t>;

const std::filesystem::path kOggData = QUILLOMB_SOURCE_DIR "/tests/engine_audio/data";

// Upward zero crossings per second of the first channel: the pitch of a pure tone.
double CrossingsPerSecond(const Engine::AudioClip& clip) {
    const auto d = clip.data();
    const auto ch = static_cast<std::size_t>(clip.channels());
    int n = 0;
    for (std::size_t i = ch; i < d.size(); i += ch)
        if (d[i - ch] < 0 && d[i] >= 0) ++n;
    return n / static_cast<double>(clip.length());
}

TEST(OggTest, DecodesMonoAndStereoFilesToTheirTone) {
    struct Case {
        const char* file;
        int channels, rate;
        float seconds;
        double hz;
    };
    for (const Case& c :
         {Case{"tone440.ogg", 1, 22050, 0.25f, 440}, Case{"stereo.ogg", 2, 16000, 0.5f, 300}}) {
        Engine::Log log;
        const auto bytes = TestSupport::ReadBytes(kOggData / c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        auto clip = Engine::DecodeOgg("tone", bytes, log);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        EXPECT_EQ(clip->frequency(), c.rate) << c.file;
        EXPECT_EQ(clip->loadState(), Engine::AudioDataLoadState::Loaded);
        EXPECT_NEAR(clip->length(), c.seconds, 0.002f) << c.file;
        EXPECT_NEAR(CrossingsPerSecond(*clip), c.hz, c.hz * 0.03) << c.file;
        float peak = 0;
        for (float s : clip->data())
            peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.5f, 0.06f) << c.file;
        EXPECT_TRUE(log.Entries().empty()) << c.file;
    }
}

TEST(OggTest, ACutOrDamagedFileIsAClearErrorAndNoClip) {
    const OggBytes good = TestSupport::ReadBytes(kOggData / "tone440.ogg");
    ASSERT_GT(good.size(), 200u);
    struct Case {
        std::string what;
        OggBytes bytes;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not an Ogg file"},
        {"magic only", {'O', 'g', 'g', 'S'}, "the file is truncated"},
        {"a WAV file", Engine::EncodeWav16(std::vector<float>(10, 0.1f), 1, 8000),
         "not an Ogg file"},
    };
    // Cut anywhere: inside the headers, inside the audio, one byte short of the end.
    for (std::size_t n : {std::size_t{30}, good.size() / 4, good.size() / 2, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(n),
                         {good.begin(), good.begin() + n},
                         "the file is truncated"});
    // The identification header no longer says "vorbis".
    OggBytes notVorbis = good;
    for (std::size_t i = 0; i + 6 <= notVorbis.size(); ++i)
        if (std::string(notVorbis.begin() + i, notVorbis.begin() + i + 6) == "vorbis") {
            notVorbis[i] = 'X';
            break;
        }
    cases.push_back({"not vorbis", notVorbis, ""});
    for (const Case& c : cases) {
        Engine::Log log;
        EXPECT_FALSE(Engine::DecodeOgg("broken", c.bytes, log)) << c.what;
        EXPECT_TRUE(log.Contains("Audio clip 'broken' skipped: " + c.reason)) << c.what;
    }
}

TEST(OggTest, EveryPrefixAndEveryFlippedByteIsSafe) {
    // Not a check of the reason: no prefix and no single damaged byte may crash the reader,
    // read outside the bytes (the sanitizer build) or give samples outside [-1, 1].
    const OggBytes good = TestSupport::ReadBytes(kOggData / "tone440.ogg");
    for (std::size_t n = 0; n < good.size(); n += 37) {
        Engine::Log log;
        EXPECT_FALSE(Engine::DecodeOgg("cut", {good.data(), n}, log)) << n;
    }
    for (std::size_t i = 0; i < good.size(); i += 53) {
        OggBytes bad = good;
        bad[i] ^= 0x5A;
        Engine::Log log;
        if (auto clip = Engine::DecodeOgg("flipped", bad, log))
            for (float s : clip->data())
                ASSERT_LE(std::fabs(s), 1.0f) << i;
        else
            EXPECT_TRUE(log.Contains("Audio clip 'flipped' skipped: ")) << i;
    }
}

// The Ogg checksum of a page whose checksum field is zero.
std::uint32_t PageCrc(const OggBytes& page) {
    std::uint32_t crc = 0;
    for (std::uint8_t byte : page) {
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The file with the comment header's vendor length set to `length` (what it was in `*was`) and
// its page's checksum made right again: damage only the decoder itself would notice.
OggBytes WithVendorLength(OggBytes file, std::uint32_t length, std::uint32_t* was = nullptr) {
    // The second page holds the comment header; its packet starts "\x03vorbis".
    const std::size_t second = 27 + file[26] + [&] {
        std::size_t body = 0;
        for (std::size_t i = 0; i < file[26]; ++i)
            body += file[27 + i];
        return body;
    }();
    const std::size_t segments = file[second + 26];
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        size += file[second + 27 + i];
    const std::size_t vendor = second + 27 + segments + 7;
    EXPECT_EQ(file[vendor - 7], 3);
    if (was) *was = 0;
    for (int i = 0; i < 4; ++i) {
        if (was) *was |= static_cast<std::uint32_t>(file[vendor + i]) << (8 * i);
        file[vendor + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    OggBytes page(file.begin() + second, file.begin() + second + size);
    std::fill(page.begin() + 22, page.begin() + 26, 0);
    const std::uint32_t crc = PageCrc(page);
    for (int i = 0; i < 4; ++i)
        file[second + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return file;
}

TEST(OggTest, ACommentHeaderThatClaimsMoreThanItHoldsIsRefusedBeforeDecoding) {
    // A vendor text longer than the packet made the decoder write past its buffers; so did
    // 0xFFFFFFFF, which its size arithmetic wraps to an empty allocation.
    const OggBytes good = TestSupport::ReadBytes(kOggData / "tone440.ogg");
    // Written back with its true length the file still decodes: the patch is only the length.
    std::uint32_t vendorLength = 0;
    WithVendorLength(good, 0, &vendorLength);
    {
        Engine::Log log;
        EXPECT_TRUE(Engine::DecodeOgg("same", WithVendorLength(good, vendorLength), log));
    }
    for (std::uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, 5000u}) {
        Engine::Log log;
        EXPECT_FALSE(Engine::DecodeOgg("bad", WithVendorLength(good, length), log)) << length;
        EXPECT_TRUE(log.Contains("Audio clip 'bad' skipped: invalid Vorbis comment header"))
            << length;
    }
    // A damaged page is refused by its checksum.
    OggBytes flipped = good;
    flipped[good.size() / 2] ^= 1;
    Engine::Log log;
    EXPECT_FALSE(Engine::DecodeOgg("flipped", flipped, log));
    EXPECT_TRUE(log.Contains("Audio clip 'flipped' skipped: damaged Ogg page"));
}

TEST(OggTest, AFolderGivesWavAndOggClipsAndRefusesTwoFilesOfOneName) {
    const auto dir = TestSupport::FreshFolder("ogg_folder");
    std::filesystem::copy_file(kOggData / "tone440.ogg", dir / "tone.ogg");
    std::filesystem::copy_file(kOggData / "tone440.ogg", dir / "twice.ogg");
    const auto wav = Engine::EncodeWav16(std::vector<float>(100, 0.25f), 1, 8000);
    for (const char* name : {"beep.wav", "twice.wav"}) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()),
                  static_cast<std::streamsize>(wav.size()));
    }
    {
        std::ofstream out(dir / "cut.ogg", std::ios::binary);
        const OggBytes good = TestSupport::ReadBytes(kOggData / "tone440.ogg");
        out.write(reinterpret_cast<const char*>(good.data()), 500);
    }
    Engine::Log log;
    const auto clips = Engine::LoadAudioFolder(dir.string(), log);
    std::vector<std::string> names;
    for (const auto& c : clips)
        names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"beep", "tone", "twice"}));
    EXPECT_EQ(clips[1]->frequency(), 22050);
    EXPECT_EQ(clips[2]->frequency(), 22050);  // the .ogg comes first and is kept
    EXPECT_TRUE(log.Contains("Audio clip 'cut' skipped: the file is truncated"));
    EXPECT_TRUE(log.Contains("Audio clip 'twice' skipped: "));
}

}  // namespace
