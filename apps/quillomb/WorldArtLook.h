#pragma once
// The textured world's art, from the "world" bundle of the streaming-assets folder (made by
// tools/art from 0ad-data): the ground's five textures, the water's normal map, the sky box,
// and the tree, bush and rock meshes with their textures. SceneLook dresses the terrain with
// it; without the bundle (or with a damaged one) it logs why and the world keeps its plain
// colours.

#include <array>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderEnvironment.h"

namespace Engine {
class World;
struct TerrainData;
struct TerrainProp;
}  // namespace Engine

namespace Quillomb::App {

struct WorldArt {
    Engine::MaterialPtr ground, water, trees, bushes, rocks;
    /// Each stands on y = 0 (its foot at the origin).
    std::vector<Engine::MeshPtr> treeMeshes, bushMeshes, rockMeshes;
    std::shared_ptr<const Engine::SkyBox> sky;
    /// The ground textures' colours from afar (Engine::GroundMeanColors).
    std::array<Engine::Color, 5> groundMeans;
};

/// The world art of the streaming-assets folder's "world" bundle, read once per world and
/// shared; nullptr (logged once) when the bundle is missing or lacks a part.
std::shared_ptr<const WorldArt> LoadWorldArt(Engine::World& world);

/// Where the art places one of the terrain's trees or rocks: which of its meshes (an index into
/// treeMeshes or rockMeshes) and its transform relative to `origin`, scaled to the prop's
/// height (trees) or radius (rocks).
struct PropPlacement {
    std::size_t mesh = 0;
    Engine::Matrix4 transform;
};
PropPlacement PlaceTree(const WorldArt& art, const Engine::TerrainProp& tree,
                        Engine::Vector3 origin);
PropPlacement PlaceRock(const WorldArt& art, const Engine::TerrainProp& rock,
                        Engine::Vector3 origin);
/// The bushes around `tree` (none to three, the same every run), on dry ground of `terrain`.
std::vector<PropPlacement> PlaceBushes(const WorldArt& art, const Engine::TerrainProp& tree,
                                       const Engine::TerrainData& terrain, Engine::Vector3 origin);

}  // namespace Quillomb::App
