#pragma once
// What the cache fuzz targets and fuzz/make_seeds.cpp share: the small ground, terrain and
// sprites bundle whose caches are fuzzed, a scratch folder, and the framing of an input.
//
// The caches carry a checksum, so that a fuzzer's mutations would almost never get past it. An
// input's first byte therefore chooses how the rest is used: odd, it is the whole file; even, it
// is the file after its fixed head (magic, version, key), and the target writes this ground's
// head before it and a checksum that matches after it, so that what follows is fuzzed itself.

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/Texture2D.h"
#include "engine/nav/NavMesh.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/terrain/TerrainGenerator.h"

namespace FuzzInputs {

using Bytes = std::vector<std::uint8_t>;

// A 24 m square of flat ground with a pond in one corner, in 16 tiles.
inline Engine::NavMeshGeometry NavGround() {
    constexpr int kSize = 25;
    std::vector<float> heights(kSize * kSize, 0.0f);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if ((c - 18) * (c - 18) + (r - 18) * (r - 18) < 16) heights[r * kSize + c] = -2;
    Engine::NavMeshGeometry g;
    g.AddHeightField({-12, 0, -12}, kSize, kSize, heights, {1, 1});
    return g;
}

inline Engine::NavMeshBuildSettings NavSettings() {
    Engine::NavMeshBuildSettings s;
    s.waterLevel = -0.5f;
    s.tileSize = 16;
    s.threads = 1;
    return s;
}

inline Engine::TerrainSettings TerrainSettings() {
    Engine::TerrainSettings s;
    s.seed = 3;
    s.sizeX = 60;
    s.sizeZ = 40;
    s.lakeCount = 1;
    s.lakeRadiusMin = 5;
    s.lakeRadiusMax = 8;
    s.treeDensity = 0;
    s.rockDensity = 0;
    return s;
}

// Two pictures of different sizes.
inline Bytes SpriteBundle() {
    Engine::Texture2D a("worldmap", 5, 3, Engine::Color(0.2f, 0.4f, 0.6f, 1));
    Engine::Texture2D b("coin", 2, 4, Engine::Color(1, 0.8f, 0, 0.5f));
    Bytes out;
    std::string error;
    Engine::WriteBundle({{"worldmap", Engine::BundleEntryKind::Texture, Engine::EncodePng(a)},
                         {"coin", Engine::BundleEntryKind::Texture, Engine::EncodePng(b)}},
                        out, error);
    return out;
}

/// The cache file an input stands for (see above), given the head of this ground's cache.
inline Bytes Framed(const std::uint8_t* data, std::size_t size, const Bytes& head) {
    if (size == 0) return {};
    if (data[0] & 1) return Bytes(data + 1, data + size);
    Bytes file = head;
    file.insert(file.end(), data + 1, data + size);
    const std::uint64_t sum = Engine::CacheChecksum(file.data(), file.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(&sum);
    file.insert(file.end(), p, p + 8);
    return file;
}

/// The input that stands for `file` framed: its body after a head of `headSize` bytes, without
/// the checksum.
inline Bytes Unframed(const Bytes& file, std::size_t headSize) {
    Bytes input{0};
    input.insert(input.end(), file.begin() + std::ptrdiff_t(headSize), file.end() - 8);
    return input;
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) abort();
}

/// A folder of its own under TMPDIR, removed at exit.
class Scratch {
  public:
    explicit Scratch(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) abort();
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return folder_; }
    /// Removes what the last input left (the files kept aside among them).
    void Empty(const std::filesystem::path& keep = {}) const {
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path() != keep) std::filesystem::remove_all(entry.path());
    }

  private:
    std::filesystem::path folder_;
};

}  // namespace FuzzInputs
