#pragma once
// A reader of WAV (RIFF/WAVE) files, for bytes from outside: PCM 8, 16, 24 and 32 bit and IEEE
// float 32 bit, plain or WAVE_FORMAT_EXTENSIBLE, mono or stereo. Anything else, and any
// truncated or inconsistent file, is refused with a reason; nothing is allocated beyond what
// the given bytes can hold.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

class Log;

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    std::size_t dataOffset = 0;  // of the first sample byte, from the start of the file
    std::size_t frames = 0;
};

/// Reads the header of `bytes`. False with `error` set when the file is not a WAV file this
/// reader supports.
bool ParseWav(std::span<const std::uint8_t> bytes, WavFormat& format, std::string& error);

/// Converts `count` frames starting at frame `first` to floats in [-1, 1], interleaved, into
/// `out` (count x channels floats). `format` must come from ParseWav on the same bytes.
void DecodeWavFrames(const WavFormat& format, std::span<const std::uint8_t> bytes,
                     std::size_t first, std::size_t count, float* out);

/// The whole file as a loaded clip named `name`, or nullptr after logging
/// "Audio clip '<name>' skipped: <reason>".
AudioClipPtr DecodeWav(std::string name, std::span<const std::uint8_t> bytes, Log& log);

/// Encodes samples as a PCM16 WAV file (for tools and tests).
std::vector<std::uint8_t> EncodeWav16(std::span<const float> samples, int channels, int sampleRate);

}  // namespace Engine
