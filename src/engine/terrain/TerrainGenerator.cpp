/*
 * Builds a grid of ground heights from a seed and settings, then chooses a start point and
 * scatters trees and rocks on it. The settings are first brought into usable ranges; lakes and the
 * river are drawn from a random stream, and a height function joins them with noise hills. The
 * heights come from a matching cache file or are computed in parallel. The order is fixed: the
 * start point samples the finished heights, and the props need both. The TerrainData queries read
 * the same grid, interpolating between its points.
 */
#include "engine/terrain/TerrainGenerator.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/core/ParallelFor.h"
#include "engine/nav/NavMesh.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/storage/DamagedCache.h"

namespace Engine {

namespace {

// The generator's own random numbers: splitmix64, identical on every platform (the standard
// library's distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }
    // Takes one draw even when a equals b, so equal bounds do not shift the draws that follow.
    float Range(float a, float b) { return a + (b - a) * Unit(); }

  private:
    std::uint64_t state_;
};

struct Noise {
    // Per-octave offsets into the noise field: the seed picks where in the (periodic) Perlin
    // field the map lies, so seeds that share stb's 8-bit seed still differ.
    float ox[8], oz[8], oy[8];
    int seedByte[8];
    int octaves;

    // The clamp keeps the loop in Fbm inside the arrays of eight.
    Noise(std::uint32_t seed, int octaveCount) : octaves(std::clamp(octaveCount, 1, 8)) {
        Rng rng(0xC0FFEE0000000000ull ^ seed);
        // All eight octaves are drawn whatever the count, so raising the count adds detail without
        // moving the octaves already in use.
        for (int i = 0; i < 8; ++i) {
            ox[i] = rng.Range(0, 256);
            oz[i] = rng.Range(0, 256);
            oy[i] = rng.Range(0, 256);
            seedByte[i] = static_cast<int>(rng.Next() & 0xFF);
        }
    }
    // Fractal sum in about [-1, 1].
    float Fbm(float x, float z) const {
        float sum = 0, amp = 1, freq = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * stb_perlin_noise3_seed(x * freq + ox[i], oy[i], z * freq + oz[i], 0, 0, 0,
                                                seedByte[i]);
            norm += amp;
            amp *= 0.5f;
            freq *= 2.0f;
        }
        // Dividing by the sum of the weights keeps the range the same for any octave count: three
        // octaves weigh 1 + 0.5 + 0.25 = 1.75. The factor 1.6 then stretches the result, and the
        // range test for cached heights uses the same factor.
        return sum / norm * 1.6f;
    }
};

struct Lake {
    float x, z, radius;
};

// Works on a copy, so the caller's settings stay as they were. The cache key is taken from the
// result, so two inputs that are corrected to the same values share a cache.
TerrainSettings Sanitized(TerrainSettings s) {
    auto positive = [](float v, float fallback) {
        return v > 0 && std::isfinite(v) ? v : fallback;
    };
    s.sizeX = positive(s.sizeX, 1000);
    s.sizeZ = positive(s.sizeZ, 1000);
    // At most half the shorter side, so the grid has at least three points each way: sides of 10
    // with a cell of 20 give a cell of 5 and 10 / 5 + 1 = 3 points. The sizes must be corrected
    // before this line.
    s.cellSize = std::min(positive(s.cellSize, 2), std::min(s.sizeX, s.sizeZ) / 2);
    s.hillScale = positive(s.hillScale, 260);
    s.octaves = std::clamp(s.octaves, 1, 8);
    s.lakeCount = std::clamp(s.lakeCount, 0, 64);
    s.lakeRadiusMin = positive(s.lakeRadiusMin, 30);
    // A maximum below its minimum is raised to it: 40 and 20 become 40 and 40. The prop ranges
    // below follow the same rule.
    s.lakeRadiusMax = std::max(s.lakeRadiusMin, s.lakeRadiusMax);
    s.riverWidth = positive(s.riverWidth, 16);
    s.treeDensity = std::clamp(s.treeDensity, 0.0f, 400.0f);
    s.rockDensity = std::clamp(s.rockDensity, 0.0f, 400.0f);
    s.treeRadiusMax = std::max(s.treeRadiusMin, s.treeRadiusMax);
    s.treeHeightMax = std::max(s.treeHeightMin, s.treeHeightMax);
    s.rockRadiusMax = std::max(s.rockRadiusMin, s.rockRadiusMax);
    return s;
}

// A bowl whose floor lies `depth` below the water level and which rises with the square of
// the distance (d = 1 at the rim, where it meets the water level plus `rim`).
float Bowl(float d, float waterLevel, float depth, float rim) {
    // With water at 10, depth 4 and rim 1, the height is 6 at the centre and 11 at d = 1. It
    // crosses the water level at d = sqrt(4 / 5), about 0.89, so the wet part is a little smaller
    // than the nominal radius.
    return waterLevel - depth + (depth + rim) * d * d;
}

// ---- the height cache -------------------------------------------------------------------------
// "QTERRAIN", version, key (a hash of the settings), columns, rows, the heights, then a checksum
// of everything before it. Numbers in the machine's byte order: the file is only read back where
// it was written.

constexpr char kTerrainCacheMagic[8] = {'Q', 'T', 'E', 'R', 'R', 'A', 'I', 'N'};
// The key covers only this number and the settings, so a change in how heights are computed needs
// a new version; otherwise only the comparison of a few points would notice. Older files then read
// as Stale and are replaced, not moved aside.
constexpr std::uint32_t kTerrainCacheVersion = 1;
constexpr std::size_t kMaxTerrainCacheBytes = std::size_t{256} << 20;

// Hashes field by field, so padding inside the struct cannot change the key. Only settings that
// shape the heights take part: another tree density still reuses the cached ground. A new setting
// that heightAt uses has to be added here.
std::uint64_t CacheKey(const TerrainSettings& s) {
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const auto& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    };
    add(kTerrainCacheVersion);
    add(s.seed);
    for (float v : {s.sizeX, s.sizeZ, s.cellSize, s.baseHeight, s.hillHeight, s.hillScale,
                    s.waterLevel, s.lakeRadiusMin, s.lakeRadiusMax, s.lakeDepth, s.riverWidth,
                    s.riverDepth, s.riverMeander})
        add(v);
    for (int v : {s.octaves, s.lakeCount, s.river ? 1 : 0})
        add(v);
    return CacheChecksum(bytes.data(), bytes.size());
}

std::string CachePath(const std::string& folder) {
    return folder + "/terrain.cache";
}

// Only Damaged leads to the file being set aside; Missing and Stale just send the caller on to the
// next source of heights.
enum class TerrainCacheRead { Read, Missing, Stale, Damaged };

// The cached heights of a grid of `columns` x `rows` for `key` in the file at `path`. Missing:
// no file (or none that can be read now); Stale: a sound file of another version, settings or
// grid; Damaged: anything else, with `why`. `heights` is only filled on Read; whether the
// heights are of any use is the caller's to judge.
TerrainCacheRead ReadHeights(const std::string& path, std::uint64_t key, int columns, int rows,
                             std::vector<float>& heights, std::string& why) {
    // The cast comes before the product so that it is computed in size_t and not in int.
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    const std::size_t size = sizeof kTerrainCacheMagic + 4 + 8 + 4 + 4 + count * sizeof(float) + 8;
    // The head is 8 + 4 + 8 + 4 + 4 = 28 bytes. A grid of 501 x 501 has 251001 heights, so its
    // file is 28 + 1004004 + 8 = 1004040 bytes long.
    const std::size_t head = sizeof kTerrainCacheMagic + 4 + 8 + 4 + 4;
    std::vector<std::uint8_t> bytes;
    const ReadStatus status = ReadWholeFile(path, bytes, kMaxTerrainCacheBytes, nullptr);
    if (status == ReadStatus::Missing || status == ReadStatus::NotRegular ||
        status == ReadStatus::Failed)
        return TerrainCacheRead::Missing;
    auto damaged = [&why](const char* text) {
        why = text;
        return TerrainCacheRead::Damaged;
    };
    // The length is tested first: memcmp needs the 8 bytes of the magic, and the checksum code
    // below subtracts 8 from the size, which would wrap around on a shorter file.
    if (status == ReadStatus::TooLarge || bytes.size() < head + 8 ||
        std::memcmp(bytes.data(), kTerrainCacheMagic, sizeof kTerrainCacheMagic) != 0)
        return damaged("not a terrain cache");
    // Checked before any field is used, so Stale is only said of an intact file. Another version
    // is thus recognised only if it keeps the magic in front and this checksum at the end.
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + bytes.size() - 8, 8);
    if (checksum != CacheChecksum(bytes.data(), bytes.size() - 8))
        return damaged("its checksum does not match");
    std::size_t at = sizeof kTerrainCacheMagic;
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0;
    std::int32_t fileColumns = 0, fileRows = 0;
    std::memcpy(&version, bytes.data() + at, 4);
    std::memcpy(&fileKey, bytes.data() + at + 4, 8);
    std::memcpy(&fileColumns, bytes.data() + at + 12, 4);
    std::memcpy(&fileRows, bytes.data() + at + 16, 4);
    if (version != kTerrainCacheVersion || fileKey != key || fileColumns != columns ||
        fileRows != rows)
        return TerrainCacheRead::Stale;
    // Comes after the grid comparison, because an intact file for another grid also has another
    // size and must count as Stale.
    if (bytes.size() != size) return damaged("its size does not match its grid");
    heights.resize(count);
    std::memcpy(heights.data(), bytes.data() + at + 20, count * sizeof(float));
    return TerrainCacheRead::Read;
}

// Writes the fields in the order and widths that ReadHeights expects; the two must change
// together. The checksum goes last because it covers all the bytes before it.
void WriteHeights(const std::string& path, std::uint64_t key, int columns, int rows,
                  const std::vector<float>& heights) {
    std::vector<std::uint8_t> bytes(kTerrainCacheMagic,
                                    kTerrainCacheMagic + sizeof kTerrainCacheMagic);
    auto put = [&bytes](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    const std::int32_t c = columns, r = rows;
    put(&kTerrainCacheVersion, 4);
    put(&key, 8);
    put(&c, 4);
    put(&r, 4);
    put(heights.data(), heights.size() * sizeof(float));
    const std::uint64_t checksum = CacheChecksum(bytes.data(), bytes.size());
    put(&checksum, 8);
    // A cache that cannot be written is computed again next time.
    WriteFileAtomically(path, std::span<const std::uint8_t>(bytes), nullptr);
}

}  // namespace

// Indices outside the grid repeat the nearest edge, so column -3 reads column 0. Heights are
// stored row by row: with 501 columns, column 3 of row 2 is at 2 * 501 + 3 = 1005.
float TerrainData::HeightAtGrid(int column, int row) const {
    if (columns <= 0 || rows <= 0) return 0;
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return heights[static_cast<std::size_t>(row) * columns + column];
}

// Finds the cell under the point and interpolates on one of its two triangles. AddToNavGeometry
// cuts its cells along the same diagonal, so at step 1 the navigation ground matches these
// heights. Points outside take the height at the nearest edge.
float TerrainData::HeightAt(float x, float z) const {
    if (columns < 2 || rows < 2) return HeightAtGrid(0, 0);
    float fx = (x - origin.x) / cellSize.x, fz = (z - origin.z) / cellSize.y;
    fx = std::clamp(fx, 0.0f, static_cast<float>(columns - 1));
    fz = std::clamp(fz, 0.0f, static_cast<float>(rows - 1));
    // On the far edge of 501 columns fx is 500; the cell is held at 499 with u = 1, so c + 1 is
    // still a column of the grid.
    int c = std::min(static_cast<int>(fx), columns - 2),
        r = std::min(static_cast<int>(fz), rows - 2);
    const float u = fx - c, v = fz - r;
    const float h00 = HeightAtGrid(c, r), h10 = HeightAtGrid(c + 1, r),
                h01 = HeightAtGrid(c, r + 1), h11 = HeightAtGrid(c + 1, r + 1);
    // Split along the diagonal (c + 1, r) - (c, r + 1).
    if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
    // Measured from the opposite corner. At u = v = 0.5 both formulas give (h10 + h01) / 2, so the
    // surface has no step at the diagonal.
    return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

// Ground exactly at the water level counts as dry, and WaterDepth gives 0 there.
bool TerrainData::IsWater(float x, float z) const {
    return HeightAt(x, z) < settings.waterLevel;
}

float TerrainData::WaterDepth(float x, float z) const {
    return std::max(0.0f, settings.waterLevel - HeightAt(x, z));
}

// Takes the slope between samples one cell to either side, which evens out the creases between
// triangles. A rise of 2 over 4 metres along x gives gx = 0.5 and the direction (-0.5, 1, 0)
// before normalizing.
Vector3 TerrainData::NormalAt(float x, float z) const {
    const float dx = cellSize.x, dz = cellSize.y;
    const float gx = (HeightAt(x + dx, z) - HeightAt(x - dx, z)) / (2 * dx);
    const float gz = (HeightAt(x, z + dz) - HeightAt(x, z - dz)) / (2 * dz);
    return Vector3{-gx, 1, -gz}.normalized();
}

float TerrainData::SlopeAt(float x, float z) const {
    // Rounding can leave y slightly above 1, where acos would give NaN. Flat ground gives 0
    // degrees.
    return std::acos(std::clamp(NormalAt(x, z).y, -1.0f, 1.0f)) * kRad2Deg;
}

bool TerrainData::Contains(float x, float z) const {
    return x >= origin.x && z >= origin.z && x <= origin.x + (columns - 1) * cellSize.x &&
           z <= origin.z + (rows - 1) * cellSize.y;
}

// Appends to whatever the geometry already holds, so the new indices start at `base`. A larger
// step gives fewer triangles and coarser ground.
void TerrainData::AddToNavGeometry(NavMeshGeometry& geometry, int step) const {
    step = std::max(step, 1);
    if (columns < 2 || rows < 2) return;
    std::vector<int> cols, rws;
    // Stops before the last column, which is then added once whatever the step, so the mesh
    // reaches the border: 6 columns with step 2 give 0, 2, 4, 5.
    for (int c = 0; c < columns - 1; c += step)
        cols.push_back(c);
    cols.push_back(columns - 1);
    for (int r = 0; r < rows - 1; r += step)
        rws.push_back(r);
    rws.push_back(rows - 1);
    const int nc = static_cast<int>(cols.size()), nr = static_cast<int>(rws.size());
    const int base = static_cast<int>(geometry.vertices.size());
    geometry.vertices.reserve(geometry.vertices.size() + static_cast<std::size_t>(nc) * nr);
    for (int r : rws)
        for (int c : cols)
            geometry.vertices.push_back(
                {origin.x + c * cellSize.x, HeightAtGrid(c, r), origin.z + r * cellSize.y});
    for (int r = 0; r + 1 < nr; ++r)
        for (int c = 0; c + 1 < nc; ++c) {
            const int i00 = base + r * nc + c, i10 = i00 + 1, i01 = i00 + nc, i11 = i01 + 1;
            // Both triangles are wound so that their normals point up (+y). Each needs its own
            // area entry, hence two per cell.
            geometry.indices.insert(geometry.indices.end(), {i00, i01, i10, i10, i01, i11});
            geometry.areas.push_back(NavMesh::kWalkableArea);
            geometry.areas.push_back(NavMesh::kWalkableArea);
        }
}

TerrainData GenerateTerrain(const TerrainSettings& input) {
    return GenerateTerrain(input, std::string());
}

// Only the heights can come from a file; lakes, river, start point and props are worked out on
// each call. Computing heights takes nothing from `rng`, so the props get the same draws whether
// the heights were read or computed.
TerrainData GenerateTerrain(const TerrainSettings& input, const std::string& cacheFolder,
                            bool* fromCache, const std::string& shippedCache, Log* log) {
    if (fromCache) *fromCache = false;
    TerrainData t;
    t.settings = Sanitized(input);
    const TerrainSettings& s = t.settings;
    // One more point than cells. A side of 1000 with a cell of 3 gives 334 points spanning 999,
    // and the origin at -499.5 centres the grid on the world's zero.
    t.columns = static_cast<int>(std::floor(s.sizeX / s.cellSize)) + 1;
    t.rows = static_cast<int>(std::floor(s.sizeZ / s.cellSize)) + 1;
    t.cellSize = {s.cellSize, s.cellSize};
    t.origin = {-(t.columns - 1) * s.cellSize / 2, 0, -(t.rows - 1) * s.cellSize / 2};

    // Lakes, river and props draw from this stream in turn, so adding, removing or reordering a
    // draw changes everything after it.
    Rng rng(0x5EED000000000000ull ^ (static_cast<std::uint64_t>(s.seed) * 0x9E3779B97F4A7C15ull));
    const Noise hills(s.seed, s.octaves);
    const Noise warp(s.seed ^ 0xA5A5A5A5u, 2);

    // Lakes away from the border, and the river's course.
    std::vector<Lake> lakes;
    const float halfX = (t.columns - 1) * s.cellSize / 2, halfZ = (t.rows - 1) * s.cellSize / 2;
    for (int i = 0; i < s.lakeCount; ++i) {
        Lake l;
        l.radius = rng.Range(s.lakeRadiusMin, s.lakeRadiusMax);
        l.x = rng.Range(-halfX * 0.85f, halfX * 0.85f);
        l.z = rng.Range(-halfZ * 0.85f, halfZ * 0.85f);
        lakes.push_back(l);
    }
    // The river runs along x around this z, bent by a long and a short sine that carry 70% and 30%
    // of the meander. These values are drawn even when the river is off, so switching it does not
    // shift the props' draws.
    const float riverZ = rng.Range(-halfZ * 0.5f, halfZ * 0.5f);
    const float riverPhase1 = rng.Range(0, 2 * kPi), riverPhase2 = rng.Range(0, 2 * kPi);
    const float riverWave1 = rng.Range(0.7f, 1.3f) * s.sizeX / 2.5f;
    const float riverWave2 = rng.Range(0.7f, 1.3f) * s.sizeX / 7.0f;

    // The ground's height at grid point (c, r); every point on its own.
    auto heightAt = [&](int c, int r) {
        // Depends only on values fixed above, so rows can be computed on several threads and
        // single points checked against a cache.
        const float z = t.origin.z + r * s.cellSize;
        const float x = t.origin.x + c * s.cellSize;
        const float nx = x / s.hillScale, nz = z / s.hillScale;
        // Gentle domain warp keeps the hills from lining up with the noise lattice.
        const float wx = nx + 0.3f * warp.Fbm(nx * 0.5f, nz * 0.5f);
        // The offsets read another part of the same noise; without them x and z would be shifted
        // by equal amounts.
        const float wz = nz + 0.3f * warp.Fbm(nx * 0.5f + 17, nz * 0.5f + 31);
        float h = s.baseHeight + s.hillHeight * hills.Fbm(wx, wz);
        for (const Lake& l : lakes) {
            const float dx = x - l.x, dz = z - l.z;
            const float d = std::sqrt(dx * dx + dz * dz) / l.radius;
            // Taking the minimum means a bowl can only lower the ground, and where lakes overlap
            // the deeper one wins. Far from the centre the bowl climbs steeply and stops
            // mattering.
            h = std::min(h, Bowl(d, s.waterLevel, s.lakeDepth, 1.0f));
        }
        if (s.river) {
            const float course = riverZ +
                                 s.riverMeander * 0.7f * std::sin(x / riverWave1 + riverPhase1) +
                                 s.riverMeander * 0.3f * std::sin(x / riverWave2 + riverPhase2);
            // The distance is taken along z, not at right angles to the course; d = 1 lies half a
            // river width from the middle line.
            const float d = std::abs(z - course) / (s.riverWidth / 2);
            h = std::min(h, Bowl(d, s.waterLevel, s.riverDepth, 0.8f));
        }
        return h;
    };
    // Whether cached heights are this ground's: every one a number within the range the noise
    // and the bowls can reach (with room to spare), and a spread of points the same as computed
    // now (within a few centimetres, so that another compiler's rounding passes).
    auto plausible = [&](const std::vector<float>& heights, std::string& why) {
        const float hill = std::abs(s.hillHeight) * 1.6f;
        const float low = std::min({s.baseHeight - hill, s.waterLevel - std::abs(s.lakeDepth),
                                    s.waterLevel - std::abs(s.riverDepth)}) -
                          hill - 10;
        const float high = s.baseHeight + hill + hill + 10;
        // Written as a negated test so that NaN, which fails both comparisons, is refused as well.
        for (float h : heights)
            if (!(h >= low && h <= high)) {
                why = std::isfinite(h) ? "a height lies far outside the ground's range"
                                       : "a height is not a number";
                return false;
            }
        // Five by five points including the corners: 501 columns are checked at 0, 125, 250, 375
        // and 500.
        constexpr int kSpread = 5;
        for (int i = 0; i < kSpread; ++i)
            for (int k = 0; k < kSpread; ++k) {
                const int c = (t.columns - 1) * i / (kSpread - 1);
                const int r = (t.rows - 1) * k / (kSpread - 1);
                const float h = heights[static_cast<std::size_t>(r) * t.columns + c];
                if (!(std::abs(h - heightAt(c, r)) <= 0.05f)) {
                    why = "its heights are not this ground's";
                    return false;
                }
            }
        return true;
    };

    // Without any cache path the key is not used, so the hash is skipped.
    const std::uint64_t key =
        cacheFolder.empty() && shippedCache.empty() ? 0 : CacheKey(t.settings);
    const std::string cachePath = cacheFolder.empty() ? std::string() : CachePath(cacheFolder);
    bool mayWrite = !cachePath.empty();
    auto readCache = [&](const std::string& path, bool shipped) {
        std::string why;
        TerrainCacheRead read = ReadHeights(path, key, t.columns, t.rows, t.heights, why);
        // A file can pass its checksum and still hold heights that do not belong to this ground,
        // so the contents are judged as well.
        if (read == TerrainCacheRead::Read && !plausible(t.heights, why))
            read = TerrainCacheRead::Damaged;
        // If the damaged file could not be moved, writing is given up for this call. A Stale file
        // leaves `mayWrite` as it is, so new heights replace it.
        if (read == TerrainCacheRead::Damaged &&
            !SetDamagedCacheAside(path, "terrain cache", why, log, shipped))
            mayWrite = false;
        return read == TerrainCacheRead::Read;
    };
    bool cached = !cachePath.empty() && readCache(cachePath, false);
    if (!cached && !shippedCache.empty()) cached = readCache(shippedCache, true);
    if (fromCache) *fromCache = cached;
    if (!cached) {
        // Also throws away the values of a file that was read but then refused.
        t.heights.assign(static_cast<std::size_t>(t.columns) * t.rows, 0.0f);
        // Rows in parallel give the same heights.
        ParallelFor(t.rows, 32, [&](int rowBegin, int rowEnd) {
            for (int r = rowBegin; r < rowEnd; ++r)
                for (int c = 0; c < t.columns; ++c)
                    t.heights[static_cast<std::size_t>(r) * t.columns + c] = heightAt(c, r);
        });
    }
    // The shipped file serves every start: no copy of it is kept.
    if (!cached && mayWrite) WriteHeights(cachePath, key, t.columns, t.rows, t.heights);

    // Start point: the first dry, gentle grid point on rings around the centre.
    auto goodStart = [&](float x, float z) {
        // At least 1.5 above the water and no steeper than 15 degrees; the loop then looks for
        // water in steps of 45 degrees at a distance of 8.
        if (t.HeightAt(x, z) < s.waterLevel + 1.5f || t.SlopeAt(x, z) > 15) return false;
        for (float a = 0; a < 2 * kPi; a += kPi / 4)  // no water right next to it
            if (t.IsWater(x + 8 * std::cos(a), z + 8 * std::sin(a))) return false;
        return true;
    };
    bool found = false;
    const float maxRing = std::min(halfX, halfZ) * 0.9f;
    for (float ring = 0; ring <= maxRing && !found; ring += s.cellSize * 2) {
        // Points on a ring lie about two cells apart: ring 20 with cell 2 gives 31 steps. Ring 0
        // would give none, so max makes it one, the centre itself.
        const int steps = std::max(1, static_cast<int>(2 * kPi * ring / (s.cellSize * 2)));
        for (int i = 0; i < steps && !found; ++i) {
            const float a = 2 * kPi * i / steps;
            const float x = ring * std::cos(a), z = ring * std::sin(a);
            if (goodStart(x, z)) {
                t.startPoint = {x, t.HeightAt(x, z), z};
                found = true;
            }
        }
    }
    if (!found) {  // an all-water map: the highest grid point
        auto it = std::max_element(t.heights.begin(), t.heights.end());
        // Turns the position in the list back into a grid point: with 501 columns, 1005 is column
        // 3 of row 2. Among equal heights the first is taken.
        const auto i = static_cast<int>(it - t.heights.begin());
        t.startPoint = {t.origin.x + (i % t.columns) * s.cellSize, *it,
                        t.origin.z + (i / t.columns) * s.cellSize};
    }

    // Props: one candidate per cell of a jittered grid whose cell holds `density` per hectare.
    auto place = [&](float density, float rMin, float rMax, float hMin, float hMax,
                     std::vector<TerrainProp>& out) {
        if (density <= 0) return;
        // A hectare is 100 x 100 metres, so a density of 25 gives cells of 20 metres, and the
        // upper limit of 400 gives 5.
        const float spacing = 100.0f / std::sqrt(density);
        const float clear2 = s.startClearRadius * s.startClearRadius;
        // Only whole cells are visited; a strip narrower than `spacing` at the far edges stays
        // empty.
        for (float z = -halfZ; z + spacing <= halfZ; z += spacing)
            for (float x = -halfX; x + spacing <= halfX; x += spacing) {
                TerrainProp p;
                // All draws for a candidate come before the tests, so a refused one uses up as
                // many as an accepted one and the cells after it are not affected.
                const float px = x + rng.Unit() * spacing, pz = z + rng.Unit() * spacing;
                p.radius = rng.Range(rMin, rMax);
                p.height = rng.Range(hMin, hMax);
                p.yaw = rng.Range(0, 360);
                const float h = t.HeightAt(px, pz);
                if (h < s.waterLevel + s.shoreMargin || t.SlopeAt(px, pz) > s.maxPropSlope)
                    continue;
                const float dx = px - t.startPoint.x, dz = pz - t.startPoint.z;
                if (dx * dx + dz * dz < clear2) continue;
                p.position = {px, h, pz};
                out.push_back(p);
            }
    };
    place(s.treeDensity, s.treeRadiusMin, s.treeRadiusMax, s.treeHeightMin, s.treeHeightMax,
          t.trees);
    // Rocks follow the trees in the same stream, so the tree density also changes where the rocks
    // lie. The height drawn from 0 to 0 is only a placeholder: the loop below derives it from the
    // radius, 2 giving 2.8.
    place(s.rockDensity, s.rockRadiusMin, s.rockRadiusMax, 0, 0, t.rocks);
    for (TerrainProp& r : t.rocks)
        r.height = r.radius * 1.4f;
    return t;
}

}  // namespace Engine
