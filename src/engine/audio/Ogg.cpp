#include "engine/audio/Ogg.h"

#include <algorithm>
#include <array>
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

// The Ogg pages' checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting at 0.
std::uint32_t OggCrc(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The lengths in a Vorbis comment header (packet type 3) must fit in the packet: the decoder
// trusts them.
bool CommentHeaderFits(const std::vector<std::uint8_t>& packet) {
    const std::size_t size = packet.size();
    std::size_t at = 7;  // type byte and "vorbis"
    auto length = [&](std::uint32_t& out) {
        if (size - at < 4) return false;
        out = Le32(packet.data() + at);
        at += 4;
        return true;
    };
    std::uint32_t vendor = 0, count = 0;
    if (size < at || !length(vendor) || vendor > size - at) return false;
    at += vendor;
    if (!length(count) || count > (size - at) / 4) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t len = 0;
        if (!length(len) || len > size - at) return false;
        at += len;
    }
    return at < size;  // the framing byte
}

// Walks every page of a file that starts with "OggS": each page whole, of Ogg version 0, with
// its checksum right, all of one logical stream, the last one marked as the stream's end and
// ending the file; the comment header (the second packet) consistent. Empty when the file is
// sound, else the reason. stb_vorbis checks none of this, and some broken files make it read
// or write out of bounds.
std::string CheckOggStructure(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    std::uint32_t serial = 0;
    bool first = true, ended = false;
    int packet = 0;
    std::vector<std::uint8_t> current;
    while (at < bytes.size()) {
        if (ended) return "data after the end of the stream";
        if (bytes.size() - at < 27) return "the file is truncated";
        const std::uint8_t* page = bytes.data() + at;
        if (std::memcmp(page, "OggS", 4) != 0) return "missing Ogg page header";
        if (page[4] != 0) return "unknown Ogg version";
        const std::size_t segments = page[26];
        if (bytes.size() - at - 27 < segments) return "the file is truncated";
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += page[27 + i];
        const std::size_t pageSize = 27 + segments + body;
        if (bytes.size() - at < pageSize) return "the file is truncated";
        std::vector<std::uint8_t> copy(page, page + pageSize);
        std::memset(copy.data() + 22, 0, 4);
        if (OggCrc(copy.data(), copy.size()) != Le32(page + 22)) return "damaged Ogg page";
        const std::uint32_t pageSerial = Le32(page + 14);
        if (!first && pageSerial != serial) return "more than one Ogg stream";
        serial = pageSerial;
        first = false;
        ended = (page[5] & 0x04) != 0;
        // The packets of the first pages, up to the comment header.
        const std::uint8_t* data = page + 27 + segments;
        for (std::size_t i = 0; i < segments && packet < 2; ++i) {
            const std::size_t lace = page[27 + i];
            if (packet == 1) current.insert(current.end(), data, data + lace);
            data += lace;
            if (lace < 255) {
                if (packet == 1 && !CommentHeaderFits(current))
                    return "invalid Vorbis comment header";
                ++packet;
            }
        }
        at += pageSize;
    }
    if (!ended) return "the file is truncated";
    if (packet < 2) return "invalid Vorbis headers";
    return {};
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
    // stb_vorbis decodes a cut stream up to where it stops without complaint (a clip that ends
    // early is refused here instead of being played short), and trusts what it reads.
    if (std::string problem = CheckOggStructure(bytes); !problem.empty()) {
        error = problem;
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
