/*
 * Checks that terrain is a pure function of its settings, and that the height cache on disk can
 * speed it up but never change it. The tests generate small maps and compare heights, props and
 * start point, often byte for byte. The cache tests damage files on purpose and watch the `cached`
 * flag, the log and the files left in the folder. The others check the rules of the finished map:
 * grid size, height between grid points, water, where props and the start may stand, replaced
 * settings and the mesh passed to navigation.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log/Log.h"

#include "engine/nav/NavMesh.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

using Engine::GenerateTerrain;
using Engine::TerrainData;
using Engine::TerrainProp;
using Engine::TerrainSettings;

TerrainSettings Small(std::uint32_t seed) {
    TerrainSettings s;
    s.seed = seed;
    s.sizeX = 400;
    s.sizeZ = 300;
    s.lakeCount = 2;
    s.treeDensity = 20;
    s.rockDensity = 10;
    return s;
}

// Compares raw bytes, which is stricter than comparing values: 0.0 and -0.0 differ. Padding inside
// TerrainProp would be compared too, so a new field must not introduce any.
bool SameProps(const std::vector<TerrainProp>& a, const std::vector<TerrainProp>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(TerrainProp)) != 0) return false;
    return true;
}

TEST(TerrainGenerator, TheSameSeedGivesTheSameWorldBitForBit) {
    for (std::uint32_t seed : {1u, 20240611u}) {
        const TerrainData a = GenerateTerrain(Small(seed)), b = GenerateTerrain(Small(seed));
        ASSERT_EQ(a.heights.size(), b.heights.size());
        EXPECT_EQ(
            0, std::memcmp(a.heights.data(), b.heights.data(), a.heights.size() * sizeof(float)));
        EXPECT_TRUE(SameProps(a.trees, b.trees));
        EXPECT_TRUE(SameProps(a.rocks, b.rocks));
        EXPECT_EQ(a.startPoint, b.startPoint);
    }
}

// The height cache: a second start reads the same heights (and so the same props and start);
// a damaged file or other settings compute the heights anew and replace the file.
TEST(TerrainGenerator, TheHeightCacheGivesTheSameWorldAndIsReplacedWhenItDoesNotMatch) {
    std::string folder = (std::filesystem::temp_directory_path() / "qterrain-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name afterwards.
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/terrain.cache";
    const TerrainData plain = GenerateTerrain(Small(7));
    // The reference was made without a folder, so it cannot have come from a cache.
    auto same = [&](const TerrainData& t) {
        return t.heights.size() == plain.heights.size() &&
               std::memcmp(t.heights.data(), plain.heights.data(),
                           t.heights.size() * sizeof(float)) == 0 &&
               SameProps(t.trees, plain.trees) && SameProps(t.rocks, plain.rocks) &&
               t.startPoint == plain.startPoint;
    };
    // Starts as the opposite of what the first call must report, so a flag that is never written
    // fails the test.
    bool cached = true;
    EXPECT_TRUE(same(GenerateTerrain(Small(7), folder, &cached)));
    EXPECT_FALSE(cached);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(same(GenerateTerrain(Small(7), folder, &cached)));
    EXPECT_TRUE(cached);

    // One height changed: the checksum fails, the heights are computed and the file replaced.
    {
        // Opening for both reading and writing keeps the rest of the file. Byte 100 lies among the
        // heights: after the 28-byte header, (100 - 28) / 4 = 18, so it is the first byte of
        // height 18.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x5a');
    }
    EXPECT_TRUE(same(GenerateTerrain(Small(7), folder, &cached)));
    EXPECT_FALSE(cached);
    // The previous call had to compute the heights; reading them from the cache now proves that it
    // also replaced the damaged file.
    EXPECT_TRUE(same(GenerateTerrain(Small(7), folder, &cached)));
    EXPECT_TRUE(cached);

    // Another seed, or other hills, do not take the file of the first.
    for (TerrainSettings other : {Small(8), [] {
                                      TerrainSettings s = Small(7);
                                      s.hillHeight = 30;
                                      return s;
                                  }()}) {
        const TerrainData expected = GenerateTerrain(other);
        const TerrainData t = GenerateTerrain(other, folder, &cached);
        EXPECT_FALSE(cached);
        EXPECT_EQ(0, std::memcmp(t.heights.data(), expected.heights.data(),
                                 t.heights.size() * sizeof(float)));
    }
    std::filesystem::remove_all(folder);
}

// Gives an empty vector when the file cannot be opened, so a missing file shows up as a mismatch
// in the comparisons.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// `bytes` of a terrain cache with one height changed and the checksum made to match again.
std::vector<std::uint8_t> WithHeight(std::vector<std::uint8_t> bytes, std::size_t index,
                                     float height) {
    // The file is a 28-byte header, the heights at 4 bytes each, then an 8-byte checksum. Height
    // 5, for example, starts at byte 28 + 5 * 4 = 48. `bytes` is a copy, so the caller's data
    // stays as it was.
    std::memcpy(bytes.data() + 28 + index * 4, &height, 4);
    const std::size_t end = bytes.size() - 8;
    // The checksum covers everything before itself, header included. Without renewing it the file
    // would already fail there, and the checks on the heights themselves would not be tested.
    const std::uint64_t h = Engine::CacheChecksum(bytes.data(), end);
    std::memcpy(bytes.data() + end, &h, 8);
    return bytes;
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next read.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A cache whose checksum matches but whose heights are of no use (not numbers, far out of the
// ground's range, or not this ground's) is kept aside as it was, and the heights are computed
// and written anew; a shipped one is only passed over.
TEST(TerrainGenerator, HeightsOfNoUseAreKeptAsideAndComputedAnew) {
    std::string folder = (std::filesystem::temp_directory_path() / "qterrain-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/terrain.cache";
    const TerrainData plain = GenerateTerrain(Small(7), folder);
    const std::vector<std::uint8_t> good = FileBytes(file);
    ASSERT_EQ(good.size(), 28 + plain.heights.size() * 4 + 8);
    // Writing a height back unchanged must give the same file. This confirms the offset and the
    // checksum's range before the cases rely on them.
    ASSERT_EQ(WithHeight(good, 5, plain.heights[5]), good) << "the test writes the game's layout";
    const std::size_t middle = plain.heights.size() / 2;
    // The cases run from values that are not usable numbers to a plausible one: a height 3 off is
    // finite and ordinary, and is wrong only for this ground.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"not a number", WithHeight(good, middle, std::nanf(""))},
        {"infinite", WithHeight(good, 3, INFINITY)},
        {"absurd", WithHeight(good, middle + 7, 1e30f)},
        {"below any lake", WithHeight(good, 0, -5000)},
        {"not this ground's", WithHeight(good, 0, plain.heights[0] + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file, c.bytes);
        Engine::Log log;
        bool cached = true;
        const TerrainData t = GenerateTerrain(Small(7), folder, &cached, {}, &log);
        EXPECT_FALSE(cached);
        // This would also catch a NaN left in the result, since NaN equals nothing, not even
        // itself.
        EXPECT_EQ(t.heights, plain.heights);
        EXPECT_TRUE(log.Contains("terrain cache " + file + " is damaged"));
        // In each pass the newest damaged file has the suffix 1, so one set aside by an earlier
        // pass must not keep that name.
        EXPECT_EQ(FileBytes(file + ".unreadable.1"), c.bytes) << "kept aside as it was";
        EXPECT_EQ(FileBytes(file), good) << "written anew";
    }
    const std::string shipped = folder + "/shipped.cache";
    WriteBytes(shipped, cases[0].bytes);
    // With the folder's own file gone, the shipped one is the only cache left to try.
    std::filesystem::remove(file);
    Engine::Log log;
    bool cached = true;
    EXPECT_EQ(GenerateTerrain(Small(7), folder, &cached, shipped, &log).heights, plain.heights);
    EXPECT_FALSE(cached);
    EXPECT_TRUE(log.Contains("shipped terrain cache"));
    EXPECT_EQ(FileBytes(shipped), cases[0].bytes);
    // The shipped file stays where it is, unchanged; only the folder gets a newly written cache.
    EXPECT_FALSE(std::filesystem::exists(shipped + ".unreadable.1"));
    EXPECT_EQ(FileBytes(file), good);
    std::filesystem::remove_all(folder);
}

// The game ships the heights of its own ground: read when the folder has no file that matches,
// never copied into it; other ground computes its own.
TEST(TerrainGenerator, TheShippedHeightsAreReadWhenTheFolderHasNoFileThatMatches) {
    // One folder makes the file that plays the shipped one, and the other starts empty as the
    // game's own cache folder.
    std::string made = (std::filesystem::temp_directory_path() / "qterrain-XXXXXX").string();
    std::string folder = (std::filesystem::temp_directory_path() / "qterrain-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(made.data()));
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const TerrainData plain = GenerateTerrain(Small(7), made);
    const std::string shipped = made + "/terrain.cache";
    auto heights = [](const TerrainData& t) { return t.heights; };
    bool cached = false;
    EXPECT_EQ(heights(GenerateTerrain(Small(7), folder, &cached, shipped)), heights(plain));
    EXPECT_TRUE(cached);
    EXPECT_FALSE(std::filesystem::exists(folder + "/terrain.cache"));
    // Other ground keeps its own file; the shipped ground still reads the shipped one.
    const TerrainData other = GenerateTerrain(Small(8), folder, &cached, shipped);
    EXPECT_FALSE(cached);
    EXPECT_EQ(heights(other), heights(GenerateTerrain(Small(8))));
    EXPECT_TRUE(std::filesystem::exists(folder + "/terrain.cache"));
    // The folder's file is for seed 8 and does not match, so the search goes on to the shipped
    // file.
    EXPECT_EQ(heights(GenerateTerrain(Small(7), folder, &cached, shipped)), heights(plain));
    EXPECT_TRUE(cached);
    // A damaged shipped file is computed past.
    { std::ofstream(shipped, std::ios::binary | std::ios::trunc) << "QTERRAIN broken"; }
    // Now both files fail, the folder's by its settings and the shipped one by its content, which
    // leaves computing.
    EXPECT_EQ(heights(GenerateTerrain(Small(7), folder, &cached, shipped)), heights(plain));
    EXPECT_FALSE(cached);
    std::filesystem::remove_all(made);
    std::filesystem::remove_all(folder);
}

TEST(TerrainGenerator, DifferentSeedsGiveDifferentWorlds) {
    // 1 and 257 share the low byte that the Perlin noise takes as its seed.
    const TerrainData a = GenerateTerrain(Small(1));
    // 257 is 256 + 1, so its low byte is 1. If only that byte reached the generator, both seeds
    // would give the same map.
    for (std::uint32_t seed : {2u, 257u}) {
        const TerrainData b = GenerateTerrain(Small(seed));
        ASSERT_EQ(a.heights.size(), b.heights.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.heights.size(); ++i)
            differing += a.heights[i] != b.heights[i];
        // The grid has 201 * 151 = 30351 heights, so more than 15175 must differ; a few changed
        // spots are not enough.
        EXPECT_GT(differing, a.heights.size() / 2) << "seed " << seed;
        EXPECT_FALSE(SameProps(a.trees, b.trees)) << "seed " << seed;
    }
}

TEST(TerrainGenerator, GridCoversTheWorldCentredOnTheOrigin) {
    const TerrainData t = GenerateTerrain(Small(3));
    // Points outnumber cells by one along each side: with cells of 2, 400 / 2 + 1 = 201 columns
    // and 300 / 2 + 1 = 151 rows.
    EXPECT_EQ(t.columns, 201);
    EXPECT_EQ(t.rows, 151);
    EXPECT_FLOAT_EQ(t.origin.x, -200);
    EXPECT_FLOAT_EQ(t.origin.z, -150);
    EXPECT_TRUE(t.Contains(199.9f, 149.9f));
    EXPECT_FALSE(t.Contains(201, 0));
}

TEST(TerrainGenerator, HeightsFollowTheGridTriangles) {
    const TerrainData t = GenerateTerrain(Small(4));
    // Row 150 and column 200 are the last ones, with no cell beyond them, so this also checks the
    // lookup at the far border.
    for (int r : {0, 10, 150})
        for (int c : {0, 33, 200}) {
            // cellSize is a pair: x is the step between columns, y the step between rows, which
            // run along the world's z.
            const float x = t.origin.x + c * t.cellSize.x, z = t.origin.z + r * t.cellSize.y;
            EXPECT_FLOAT_EQ(t.HeightAt(x, z), t.HeightAtGrid(c, r));
        }
    // The middle of a cell lies on the diagonal from (c + 1, r) to (c, r + 1).
    const int c = 40, r = 50;
    const float x = t.origin.x + (c + 0.5f) * t.cellSize.x,
                z = t.origin.z + (r + 0.5f) * t.cellSize.y;
    // Only the two corners on the diagonal count here. Averaging all four corners would generally
    // give another height.
    EXPECT_NEAR(t.HeightAt(x, z), (t.HeightAtGrid(c + 1, r) + t.HeightAtGrid(c, r + 1)) / 2, 1e-4);
    // Outside the grid: the border.
    EXPECT_FLOAT_EQ(t.HeightAt(-1000, -1000), t.HeightAtGrid(0, 0));
}

TEST(TerrainGenerator, WaterIsExactlyTheGroundBelowTheWaterLevel) {
    const TerrainData t = GenerateTerrain(Small(5));
    int water = 0, dry = 0;
    // A step of 7.3 is no multiple of the cell size, so the samples fall at varying places inside
    // the cells, not just on grid points.
    for (float z = -149; z < 150; z += 7.3f)
        for (float x = -199; x < 200; x += 7.3f) {
            const float h = t.HeightAt(x, z);
            // Strictly below: ground exactly at the water level is dry and has a depth of 0.
            const bool below = h < t.waterLevel();
            EXPECT_EQ(t.IsWater(x, z), below) << x << "," << z;
            EXPECT_FLOAT_EQ(t.WaterDepth(x, z), below ? t.waterLevel() - h : 0);
            (below ? water : dry)++;
        }
    // Lakes and the river make water; hills stay dry.
    EXPECT_GT(water, 20);
    EXPECT_GT(dry, water);
}

TEST(TerrainGenerator, PropsStandOnDryGentleGroundAwayFromTheStart) {
    const TerrainSettings s = Small(6);
    const TerrainData t = GenerateTerrain(s);
    // Without these checks the loops below would pass on empty lists.
    ASSERT_FALSE(t.trees.empty());
    ASSERT_FALSE(t.rocks.empty());
    for (const auto* list : {&t.trees, &t.rocks})
        for (const TerrainProp& p : *list) {
            EXPECT_FLOAT_EQ(p.position.y, t.HeightAt(p.position.x, p.position.z));
            EXPECT_GE(p.position.y, s.waterLevel + s.shoreMargin);
            // The small allowance absorbs float rounding when the slope is worked out again from
            // the stored position.
            EXPECT_LE(t.SlopeAt(p.position.x, p.position.z), s.maxPropSlope + 1e-3f);
            const float dx = p.position.x - t.startPoint.x, dz = p.position.z - t.startPoint.z;
            // Both sides are squared, which saves a square root.
            EXPECT_GE(dx * dx + dz * dz, s.startClearRadius * s.startClearRadius);
        }
    for (const TerrainProp& p : t.trees) {
        EXPECT_GE(p.radius, s.treeRadiusMin);
        EXPECT_LE(p.radius, s.treeRadiusMax);
        EXPECT_GE(p.height, s.treeHeightMin);
        EXPECT_LE(p.height, s.treeHeightMax);
    }
}

TEST(TerrainGenerator, StartPointIsOnDryGround) {
    for (std::uint32_t seed : {1u, 7u, 99u, 20240611u}) {
        const TerrainData t = GenerateTerrain(Small(seed));
        EXPECT_FALSE(t.IsWater(t.startPoint.x, t.startPoint.z)) << seed;
        EXPECT_FLOAT_EQ(t.startPoint.y, t.HeightAt(t.startPoint.x, t.startPoint.z));
        EXPECT_TRUE(t.Contains(t.startPoint.x, t.startPoint.z));
    }
}

TEST(TerrainGenerator, AMapUnderWaterStartsOnItsHighestPoint) {
    TerrainSettings s = Small(8);
    // Far above the hills, so there is no dry ground to choose a start from. Trees need ground at
    // the water level plus the shore margin, so none can stand.
    s.waterLevel = 1000;
    const TerrainData t = GenerateTerrain(s);
    float highest = -1e9f;
    for (float h : t.heights)
        highest = std::max(highest, h);
    EXPECT_FLOAT_EQ(t.startPoint.y, highest);
    EXPECT_TRUE(t.trees.empty());
}

TEST(TerrainGenerator, UnusableSettingsAreReplaced) {
    TerrainSettings s = Small(9);
    s.cellSize = 0;
    s.sizeX = -5;
    s.octaves = 40;
    // With the maximum below the minimum, the range collapses to the minimum, and each tree gets
    // exactly that radius.
    s.treeRadiusMax = 0.01f;  // below the minimum
    const TerrainData t = GenerateTerrain(s);
    EXPECT_GT(t.columns, 1);
    // The cast comes before the multiplication, so the product is worked out in size_t, not in
    // int.
    EXPECT_EQ(t.heights.size(), static_cast<std::size_t>(t.columns) * t.rows);
    for (const TerrainProp& p : t.trees)
        EXPECT_FLOAT_EQ(p.radius, s.treeRadiusMin);
}

// The second argument is the stride: 1 takes every grid point, 4 takes every fourth and still adds
// the last row and column.
TEST(TerrainGenerator, NavInputKeepsEveryStepAndTheBorder) {
    const TerrainData t = GenerateTerrain(Small(10));
    Engine::NavMeshGeometry full, coarse;
    t.AddToNavGeometry(full, 1);
    t.AddToNavGeometry(coarse, 4);
    // Each cell gives two triangles: 2 * 200 * 150 = 60000 for the full grid.
    EXPECT_EQ(full.triangleCount(), 2u * (t.columns - 1) * (t.rows - 1));
    // 201 columns: 0, 4, ..., 196 and 200 = 51 points; 151 rows: 0, 4, ..., 148 and 150 = 39.
    EXPECT_EQ(coarse.vertices.size(), 51u * 39u);
    EXPECT_EQ(coarse.triangleCount(), 2u * 50u * 38u);
    // The last vertex must be the far corner of the map. 150 is no multiple of 4, so the border
    // row has to be added after row 148; otherwise the mesh would end short of the ground.
    EXPECT_FLOAT_EQ(coarse.vertices.back().x, t.origin.x + 200 * t.cellSize.x);
    EXPECT_FLOAT_EQ(coarse.vertices.back().y, t.HeightAtGrid(200, 150));
}

}  // namespace
