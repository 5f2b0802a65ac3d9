#pragma once
// The world of the game scene, built from "world.json": the layer table, a seeded terrain with
// its collider, the water surface, trees and rocks, and the navigation mesh.
//
// What BuildWorld puts into the active scene, under one root object "World":
//  - "Terrain" on the ground layer: an Engine::Terrain (the generated data, for sampling) and a
//    TerrainCollider of the same grid.
//  - "Water" on the water layer: one flat, solid BoxCollider whose top is the water level,
//    covering the whole map (1 m thick). The water layer meets no layer in the collision
//    matrix, so nothing rests on it, no trigger hears of it and bodies sink through; it exists
//    for ray casts: a ray down against ground and water hits the water first exactly where the
//    ground lies below the water level.
//  - "Props" with one child per tree ("Tree", a capsule trunk) and rock ("Rock", a sphere), all
//    static colliders on the props layer. When the content names a "foliage" layer, each tree
//    also carries its crown ("Crown", a capsule) on it; that layer is meant to meet no layer
//    in the collision matrix, so that only the camera's sweeps see crowns.
// The navigation mesh is baked from the terrain grid (every navInputStep-th point), water not
// walkable, tree trunks and rocks cut out of it.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainGenerator.h"

namespace Engine {
class World;
class GameObject;
class Terrain;
}  // namespace Engine

namespace Quillomb::Content {

struct WorldConfig {
    Engine::TerrainSettings terrain;
    /// Layer names and their indices (0..31), as the content names them.
    std::vector<std::pair<std::string, int>> layers;
    /// Layer pairs that do not meet; "*" stands for every layer.
    std::vector<std::pair<std::string, std::string>> ignoreCollisions;
    /// The layers on which spawners may stand bots.
    std::vector<std::string> spawnGround;
    Engine::NavMeshBuildSettings nav;
    /// Every n-th terrain grid point goes into the nav bake (1 = all).
    int navInputStep = 2;
    /// The agents' level of detail: exact near the player, coarse far from it.
    Engine::NavMeshDetailSettings navDetail{.focusTag = "Player"};
    /// The folder the file was read from (LoadWorldConfig), empty for parsed text: its
    /// "terrain.cache" and "navmesh.cache" are the shipped ground's, read by a first start
    /// instead of computing the heights and baking the mesh.
    std::filesystem::path contentDir;
};

/// Parses the text of a world file; `file` names it in errors. Throws ContentError naming the
/// field at fault: every field is required, unknown fields are faults.
WorldConfig ParseWorldConfig(const std::string& text, const std::string& file = "world.json");
/// Reads "world.json" from `contentDir`. Throws ContentError.
WorldConfig LoadWorldConfig(const std::filesystem::path& contentDir);

/// What the game and the renderer need to know of the built world.
struct WorldInfo {
    Engine::Ref<Engine::GameObject> root, terrainObject, waterObject, propsObject;
    Engine::Ref<Engine::Terrain> terrain;
    /// The generated terrain (heights, props, start point); shared with the Terrain component.
    std::shared_ptr<const Engine::TerrainData> data;
    /// The player's start point, on dry ground (y is the ground).
    Engine::Vector3 startPoint;
    /// World y of the water surface, metres.
    float waterLevel = 0;
    int groundLayer = -1, waterLayer = -1, propsLayer = -1;
    /// The tree crowns' layer, or -1 when the content has none.
    int foliageLayer = -1;
    /// The layers of `spawnGround`, and of water.
    int groundMask = 0, waterMask = 0;
    bool navBaked = false;
    /// The ground (world x, and z as y) that the navigation mesh, and so the animals, reach:
    /// the world without the strip along its edge that the bake leaves out. The player's
    /// animal walks inside it (Engine::Animal's walk area). The whole terrain without a mesh.
    Engine::Vector2 reachMin, reachMax;
    /// Wall-clock seconds of the nav bake.
    double navBakeSeconds = 0;

    /// Ground height (world y) at (x, z).
    float HeightAt(float x, float z) const { return data ? data->HeightAt(x, z) : 0; }
    /// True where the ground at (x, z) lies below the water level.
    bool IsWater(float x, float z) const { return data && data->IsWater(x, z); }
};

/// Names the layers of `config` in `world`'s layer table and sets the collision matrix.
void ApplyLayers(Engine::World& world, const WorldConfig& config);

/// Builds the world of `config` into the active scene of `world` (see the header comment):
/// layers, terrain, water, props, and the nav mesh when `bakeNavMesh`.
WorldInfo BuildWorld(Engine::World& world, const WorldConfig& config, bool bakeNavMesh = true);

}  // namespace Quillomb::Content
