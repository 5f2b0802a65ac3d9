/*
 * Turns WAV bytes into float samples and float samples back into WAV bytes. Decoding takes two
 * steps: ParseWav walks the chunks and checks the header against the bytes present, then
 * DecodeWavFrames converts samples on the strength of that result and does no bounds checks of its
 * own, so it must not be given a format that ParseWav refused. DecodeWav joins the two for a whole
 * file, while EncodeWav16 goes the other way and builds a 16-bit file in memory.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/LittleEndian.h"
#include "engine/log/Log.h"

namespace Engine {

// Returns at the first data chunk, so the format chunk must come before it; chunks with other ids
// are stepped over. After a failure `format` may be partly filled.
bool ParseWav(std::span<const std::uint8_t> bytes, WavFormat& format, std::string& error) {
    format = {};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int formatTag = 0, blockAlign = 0;
    std::size_t pos = 12;
    // A chunk header takes 8 bytes; a shorter remainder ends the walk and leads to one of the
    // errors after the loop.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = ReadLe32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "bad format chunk";
                return false;
            }
            const std::uint8_t* f = bytes.data() + body;
            formatTag = ReadLe16(f);
            format.channels = ReadLe16(f + 2);
            // The cap keeps a huge unsigned rate from turning negative as an int; the capped value
            // still fails the 384000 limit below.
            format.sampleRate =
                static_cast<int>(std::min<std::uint32_t>(ReadLe32(f + 4), 1u << 30));
            blockAlign = ReadLe16(f + 12);
            format.bitsPerSample = ReadLe16(f + 14);
            if (formatTag == 0xFFFE) {
                // The GUID fills bytes 24 to 39 of the chunk, hence the minimum of 40.
                if (size < 40) {
                    error = "bad extensible format chunk";
                    return false;
                }
                formatTag = ReadLe16(f + 24);  // the sub-format GUID starts with the format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            if (formatTag == 1 && (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                                   format.bitsPerSample == 24 || format.bitsPerSample == 32)) {
                format.isFloat = false;
            } else if (formatTag == 3 && format.bitsPerSample == 32) {
                format.isFloat = true;
            } else {
                error = "unsupported encoding (format " + std::to_string(formatTag) + ", " +
                        std::to_string(format.bitsPerSample) + " bit)";
                return false;
            }
            if (format.channels < 1 || format.channels > 2) {
                error = "unsupported channel count " + std::to_string(format.channels);
                return false;
            }
            if (format.sampleRate < 1000 || format.sampleRate > 384000) {
                error = "unsupported sample rate " + std::to_string(format.sampleRate);
                return false;
            }
            // For 16-bit stereo this expects 2 * 16 / 8 = 4. Channels and bits were checked above,
            // so a match also means blockAlign is not zero when it divides below.
            if (blockAlign != format.channels * format.bitsPerSample / 8) {
                error = "inconsistent block size";
                return false;
            }
            if (size > available) {
                error = "truncated data (" + std::to_string(available) + " of " +
                        std::to_string(size) + " bytes)";
                return false;
            }
            format.dataOffset = body;
            // An incomplete last frame is dropped: 10 bytes of 4-byte frames give 2 frames.
            format.frames = size / static_cast<std::size_t>(blockAlign);
            if (format.frames == 0) {
                error = "no samples";
                return false;
            }
            return true;
        }
        // Past this check pos can exceed the end by at most the one padding byte, which the loop
        // condition handles.
        if (size > available) break;
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

void DecodeWavFrames(const WavFormat& format, std::span<const std::uint8_t> bytes,
                     std::size_t first, std::size_t count, float* out) {
    const std::size_t bytesPerSample = static_cast<std::size_t>(format.bitsPerSample / 8);
    const std::size_t n = count * static_cast<std::size_t>(format.channels);
    // `first` counts frames, not samples: frame 10 of 16-bit stereo starts 10 * 2 * 2 = 40 bytes
    // into the data.
    const std::uint8_t* p =
        bytes.data() + format.dataOffset + first * format.channels * bytesPerSample;
    for (std::size_t i = 0; i < n; ++i, p += bytesPerSample) {
        float v;
        if (format.isFloat) {
            std::uint32_t bits = ReadLe32(p);
            std::memcpy(&v, &bits, 4);
            // Must come before the clamp, which would let NaN through. Infinities become silence
            // too, not full scale.
            if (!std::isfinite(v)) v = 0;
            v = std::clamp(v, -1.0f, 1.0f);
        } else {
            switch (bytesPerSample) {
                case 1:
                    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives
                    // about 0.992.
                    v = (static_cast<int>(p[0]) - 128) / 128.0f;
                    break;
                case 2:
                    v = static_cast<std::int16_t>(ReadLe16(p)) / 32768.0f;
                    break;
                case 3: {
                    // The three bytes go into the top of the word so that their sign bit becomes
                    // the sign of the int32: bytes 00 00 80 give -2147483648, thus -1.
                    std::int32_t s =
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                  static_cast<std::uint32_t>(p[1]) << 16 |
                                                  static_cast<std::uint32_t>(p[2]) << 24);
                    v = static_cast<float>(s / 2147483648.0);
                    break;
                }
                default:
                    v = static_cast<float>(static_cast<std::int32_t>(ReadLe32(p)) / 2147483648.0);
            }
        }
        out[i] = v;
    }
}

AudioClipPtr DecodeWav(std::string name, std::span<const std::uint8_t> bytes, Log& log) {
    WavFormat format;
    std::string error;
    if (!ParseWav(bytes, format, error)) {
        log.Error("Audio clip '" + name + "' skipped: " + error);
        return nullptr;
    }
    // `name` is moved only here, since the failure path above still needs it for the log.
    auto clip = AudioClip::CreateLoading(std::move(name), format.channels, format.sampleRate,
                                         format.frames);
    DecodeWavFrames(format, bytes, 0, format.frames, clip->MutableData().data());
    // Comes last, so the clip is marked loaded only once its samples are written.
    clip->MarkLoaded();
    return clip;
}

// `samples` are already interleaved and are written in the order given; `channels` only affects
// the header. Empty input yields a header alone, which ParseWav refuses with "no samples".
std::vector<std::uint8_t> EncodeWav16(std::span<const float> samples, int channels,
                                      int sampleRate) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(static_cast<std::uint32_t>(channels));
    put32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(static_cast<std::uint32_t>(channels * 2));
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    // Two bytes per sample keep this size even, so no padding byte has to follow the data.
    put32(dataBytes);
    for (float s : samples) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        // The scale is 32767 so that 1 still fits an int16; -1 becomes -32767. Reading divides by
        // 32768, so a full-scale sample comes back slightly below 1.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace Engine
