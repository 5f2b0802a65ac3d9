// Fuzz target for the terrain cache: the input stands for a "terrain.cache" (framed as
// CacheInputs.h says) in the data folder of a small fixed terrain. Any input must end in the
// terrain's own heights, read from the file or computed anew: heights read must be numbers of
// this ground, and heights computed must be exactly the generator's. A file passed over must be
// kept aside as it was, never lost.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "CacheInputs.h"
#include "engine/log/Log.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

struct Setup {
    FuzzInputs::Scratch scratch{"quillomb-terrain-fuzz"};
    Engine::TerrainData plain;
    FuzzInputs::Bytes head;

    Setup() {
        plain = Engine::GenerateTerrain(FuzzInputs::TerrainSettings(), scratch.path().string());
        const auto file = FuzzInputs::ReadBytes(scratch.path() / "terrain.cache");
        head.assign(file.begin(), file.begin() + 28);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    s.scratch.Empty();
    const std::filesystem::path file = s.scratch.path() / "terrain.cache";
    const FuzzInputs::Bytes bytes = FuzzInputs::Framed(data, size, s.head);
    FuzzInputs::WriteBytes(file, bytes);

    Engine::Log log;
    bool cached = false;
    const Engine::TerrainData t = Engine::GenerateTerrain(
        FuzzInputs::TerrainSettings(), s.scratch.path().string(), &cached, {}, &log);
    if (t.heights.size() != s.plain.heights.size()) abort();
    if (cached) {
        for (std::size_t i = 0; i < t.heights.size(); ++i)
            if (!(std::fabs(t.heights[i] - s.plain.heights[i]) < 1000)) abort();
    } else {
        if (t.heights != s.plain.heights) abort();
        const auto kept = s.scratch.path() / "terrain.cache.unreadable.1";
        if (std::filesystem::exists(kept) && FuzzInputs::ReadBytes(kept) != bytes) abort();
    }
    if (!std::isfinite(t.startPoint.x) || !std::isfinite(t.startPoint.y) ||
        !std::isfinite(t.startPoint.z))
        abort();
    return 0;
}
