#pragma once
// Internal: what bundles share with the Assets service while it exists.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Wav.h"

namespace Engine {
class Log;
namespace detail {

struct DecodeJob {
    AudioClipPtr clip;
    WavFormat format;  // offsets relative to the entry's data
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t offset = 0, size = 0;  // of the entry's data within `bytes`
    std::size_t framesDone = 0;
};

struct AssetContext {
    Log* log = nullptr;
    std::size_t decodeBudget = 256u << 10;
    std::vector<DecodeJob> jobs;
};

}  // namespace detail
}  // namespace Engine
