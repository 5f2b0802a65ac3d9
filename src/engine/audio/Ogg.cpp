#include "engine/audio/Ogg.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/log/Log.h"

// Debian's libstb holds the implementation; this is its interface only.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Engine {

namespace {

// Ten minutes of 48 kHz stereo: far beyond any clip the game ships, and a bound on what a
// hostile file can make us allocate.
constexpr std::size_t kMaxOggFrames = 10u * 60u * 48000u;
// The decoder's working memory: a quarter of a megabyte serves the game's clips; a stream that
// needs more gets up to 16 MB.
constexpr std::size_t kFirstArenaBytes = 256u << 10;
constexpr std::size_t kMaxArenaBytes = 16u << 20;

const char* VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "the file is truncated";
        case VORBIS_invalid_setup:
            return "invalid Vorbis setup header";
        case VORBIS_invalid_stream:
            return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "missing Ogg page header";
        case VORBIS_invalid_stream_structure_version:
            return "unknown Ogg version";
        case VORBIS_continued_packet_flag_invalid:
            return "broken Ogg packet";
        case VORBIS_incorrect_stream_serial_number:
            return "more than one Ogg stream";
        case VORBIS_invalid_first_page:
            return "invalid first Ogg page";
        case VORBIS_bad_packet_type:
            return "not a Vorbis stream";
        case VORBIS_cant_find_last_page:
            return "missing last Ogg page";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg skeleton streams are not supported";
        default:
            return "not a readable Ogg Vorbis file";
    }
}

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// The last page of a complete Ogg stream carries the end-of-stream flag (header byte 5, bit 2).
bool EndsWithLastPage(std::span<const std::uint8_t> bytes) {
    // A page header is at least 27 bytes; search back for the last "OggS".
    if (bytes.size() < 27) return false;
    for (std::size_t i = bytes.size() - 27 + 1; i-- > 0;) {
        if (std::memcmp(bytes.data() + i, "OggS", 4) != 0) continue;
        const std::size_t segments = bytes[i + 26];
        if (i + 27 + segments > bytes.size()) return false;
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += bytes[i + 27 + s];
        return (bytes[i + 5] & 0x04) != 0 && i + 27 + segments + body == bytes.size();
    }
    return false;
}

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

AudioClipPtr DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, std::string& error) {
    if (!LooksLikeOgg(bytes)) {
        error = "not an Ogg file";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return nullptr;
    }
    // stb_vorbis decodes a cut stream up to where it stops without complaint; a clip that ends
    // early is refused here instead of being played short.
    if (!EndsWithLastPage(bytes)) {
        error = VorbisErrorText(VORBIS_unexpected_eof);
        return nullptr;
    }
    // The decoder allocates only from this arena, never from the heap: what a broken file
    // makes it ask for is bounded, and nothing it leaves behind on an error path can leak. The
    // arena outlives the decoder (declared first, freed last).
    std::vector<char> arena(kFirstArenaBytes);
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis;
    int code = 0;
    for (;;) {
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        vorbis.reset(
            stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc));
        if (vorbis || code != VORBIS_outofmem || arena.size() >= kMaxArenaBytes) break;
        arena.assign(arena.size() * 4, 0);
    }
    if (!vorbis) {
        error = VorbisErrorText(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return nullptr;
    }
    if (info.sample_rate < 1000 || info.sample_rate > 192000) {
        error = "unsupported sample rate " + std::to_string(info.sample_rate);
        return nullptr;
    }
    const int channels = info.channels;
    std::vector<float> samples;
    std::vector<float> chunk(4096u * static_cast<std::size_t>(channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(
            vorbis.get(), channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (samples.size() / static_cast<std::size_t>(channels) > kMaxOggFrames) {
            error = "sound longer than ten minutes";
            return nullptr;
        }
    }
    const int late = stb_vorbis_get_error(vorbis.get());
    if (late != VORBIS__no_error) {
        error = VorbisErrorText(late);
        return nullptr;
    }
    if (samples.empty()) {
        error = "no sound in the file";
        return nullptr;
    }
    // Vorbis may overshoot full scale a little; the mixer expects [-1, 1].
    for (float& s : samples)
        s = s == s ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return AudioClip::Create(std::move(name), channels, static_cast<int>(info.sample_rate),
                             std::move(samples));
}

AudioClipPtr DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, Log& log) {
    std::string error;
    auto clip = DecodeOgg(name, bytes, error);
    if (!clip) log.Error("Audio clip '" + name + "' skipped: " + error);
    return clip;
}

}  // namespace Engine
