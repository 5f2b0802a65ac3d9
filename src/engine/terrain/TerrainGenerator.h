#pragma once
// A seeded terrain: heights on a grid, water below one level, trees and rocks on dry ground and
// a start point for the player.
//
// Heights are fractal Perlin noise (rolling ground with hills), with lakes (bowls carved below
// the water level) and one river (a meandering channel across the map in x) pressed into it.
// Everything is computed in single precision by a fixed sequence of operations and the
// generator's own integer hash, so the same settings give the same data bit for bit on every
// run of one build; another seed gives another world.
//
// Grid layout, as TerrainCollider and NavMeshGeometry::AddHeightField take it: `columns` x
// `rows` heights, row-major, rows along +z, columns along +x, `cellSize` metres apart, the
// (0, 0) corner at `origin` (the world is centred on x = z = 0). Heights are world y. Between
// grid points the surface is two triangles per cell split along the diagonal from (c + 1, r) to
// (c, r + 1), the way Bullet's height field and the nav input are triangulated.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class Log;
struct NavMeshGeometry;

struct TerrainSettings {
    std::uint32_t seed = 1;
    /// Extent of the world, metres along x and z.
    float sizeX = 1000, sizeZ = 1000;
    /// Grid spacing, metres.
    float cellSize = 2;
    /// Mean ground height and the amplitude of the hills, metres.
    float baseHeight = 10;
    float hillHeight = 24;
    /// Horizontal size of the largest hills, metres.
    float hillScale = 260;
    int octaves = 5;
    /// Water covers everything below this height (world y, metres).
    float waterLevel = 4;
    /// Lakes: how many, their radius range (metres) and depth below the water level.
    int lakeCount = 5;
    float lakeRadiusMin = 30, lakeRadiusMax = 70;
    float lakeDepth = 5;
    /// The river: on or off, channel width and depth below the water level (metres), and how
    /// far its course swings to either side (metres).
    bool river = true;
    float riverWidth = 16;
    float riverDepth = 3;
    float riverMeander = 90;
    /// Props per hectare (10,000 m^2) of suitable ground, and their size ranges (metres).
    float treeDensity = 6;
    float treeRadiusMin = 0.3f, treeRadiusMax = 0.6f;
    float treeHeightMin = 5, treeHeightMax = 11;
    float rockDensity = 3;
    float rockRadiusMin = 0.5f, rockRadiusMax = 1.6f;
    /// Props stand only where the ground is at most this steep (degrees) and at least
    /// `shoreMargin` metres above the water level.
    float maxPropSlope = 25;
    float shoreMargin = 0.8f;
    /// No props within this radius of the start point (metres).
    float startClearRadius = 15;
};

/// A tree or a rock: where its foot stands (world), its radius and height (metres) and its
/// turn about the vertical (degrees).
struct TerrainProp {
    Vector3 position;
    float radius = 0;
    float height = 0;
    float yaw = 0;
};

struct TerrainData {
    TerrainSettings settings;
    int columns = 0, rows = 0;
    Vector2 cellSize{1, 1};
    /// World position of grid point (0, 0).
    Vector3 origin;
    std::vector<float> heights;
    std::vector<TerrainProp> trees, rocks;
    /// On dry, gentle ground near the middle of the map, clear of props; y is the ground.
    Vector3 startPoint;

    float waterLevel() const { return settings.waterLevel; }
    /// Ground height at grid point (column, row), clamped into the grid; 0 for an empty grid.
    float HeightAtGrid(int column, int row) const;
    /// Ground height (world y) under world (x, z), on the triangles of the grid; the border
    /// height outside it.
    float HeightAt(float x, float z) const;
    /// True where the ground under (x, z) lies below the water level.
    bool IsWater(float x, float z) const;
    /// Water depth at (x, z): water level minus ground height, 0 on dry ground.
    float WaterDepth(float x, float z) const;
    /// Unit upward normal of the ground at (x, z), from the grid's slopes.
    Vector3 NormalAt(float x, float z) const;
    /// Steepness of the ground at (x, z), degrees from the horizontal.
    float SlopeAt(float x, float z) const;
    /// True when (x, z) lies on the grid.
    bool Contains(float x, float z) const;
    /// Appends the ground as nav input: every `step`-th grid point in each direction (1 = full
    /// resolution; the last row and column are always kept). Water is left to the bake's
    /// waterLevel setting.
    void AddToNavGeometry(NavMeshGeometry& geometry, int step = 1) const;
};

/// Builds the terrain of `settings`. Out-of-range settings (non-positive sizes, a cell larger
/// than the world, inverted ranges) are clamped to usable values.
TerrainData GenerateTerrain(const TerrainSettings& settings);
/// The same, with the height grid (the costly part) kept in `cacheFolder` ("terrain.cache"):
/// a later call with the same settings reads it instead of computing it, and gives the same
/// data bit for bit. A file of another version or other settings is computed anew and
/// replaced. A damaged one (its checksum does not match, or its heights are not numbers, lie
/// far outside what the settings can make or differ from a spread of points computed anew) is
/// logged to `log` (when given) and kept aside as "terrain.cache.unreadable.1" (see
/// DamagedCache.h) before the heights are computed and the file written anew; deleting the file
/// is always safe. An empty folder keeps no file. `fromCache`, when given, tells whether the
/// heights were read. `shippedCache`, when not empty, is a cache file that comes with the game
/// (read only): read when the folder has no file that matches, and passed over (a damaged one
/// logged, never moved) when it does not match either.
TerrainData GenerateTerrain(const TerrainSettings& settings, const std::string& cacheFolder,
                            bool* fromCache = nullptr, const std::string& shippedCache = {},
                            Log* log = nullptr);

}  // namespace Engine
