/*
 * Loads the ground, water, plant, rock and sky art of a world from one bundle, and works out where
 * its meshes stand for the terrain's trees and rocks. The load runs once per world, and its
 * result, good or failed, is kept as a service of that world. The placing functions take the
 * loaded art and hold no state: each choice is hashed from a position, so the same terrain gives
 * the same scene. They index the mesh lists without checking them, so they need art that
 * LoadWorldArt returned as non-null.
 */
#include "WorldArtLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/WorldSurfaces.h"
#include "engine/terrain/TerrainGenerator.h"

namespace Quillomb::App {

namespace {

// One world's art, shared by everything that dresses it.
struct WorldArtCache {
    std::shared_ptr<const WorldArt> art;
    // Tells "not loaded yet" from "loaded and failed", since `art` is null in both cases.
    bool tried = false;
};

// A number in 0..1 from a position, the same every run.
float Hash01(float x, float z, int salt) {
    // Positions fall into cells an eighth of a unit wide: x = 1.3 gives floor(10.4) = 10, and
    // everything from 1.25 up to 1.375 hashes alike. The step through a signed integer matters for
    // negative positions, because converting a negative float straight to unsigned is undefined.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(x * 8)));
    const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(z * 8)));
    std::uint32_t h =
        ix * 73856093u ^ iz * 19349663u ^ static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly. Both ends are reachable, so 1 itself can come out and
    // callers that turn this into an index must wrap it.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// The height a mesh stands above its foot.
float HeightOf(const Engine::Mesh& mesh) {
    // Measured from y = 0, not from the lowest vertex, so it relies on the mesh's foot being at
    // the origin. The floor of 0.01 keeps the callers' divisions finite for a flat mesh.
    return std::max(mesh.bounds().max().y, 0.01f);
}

std::shared_ptr<const WorldArt> Load(Engine::World& world) {
    auto& assets = world.Service<Engine::Assets>();
    const std::string path = assets.streamingAssetsPath() + "/world";
    Engine::AssetBundlePtr bundle = assets.LoadBundleFromFile(path);
    if (!bundle) {
        world.log().Error("World art: no bundle at " + path + "; the world keeps plain colours");
        return nullptr;
    }
    auto art = std::make_shared<WorldArt>();
    std::string missing;
    // A failed lookup is noted and loading goes on, so that one log line names all the absent
    // parts.
    auto texture = [&](const char* name) {
        Engine::TexturePtr t = bundle->LoadTexture(name);
        if (!t) missing += std::string(missing.empty() ? "" : ", ") + name;
        return t;
    };
    auto meshes = [&](std::vector<Engine::MeshPtr>& out, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (Engine::MeshPtr m = bundle->LoadMesh(name))
                out.push_back(std::move(m));
            else
                missing += std::string(missing.empty() ? "" : ", ") + name;
        }
    };
    art->ground = std::make_shared<Engine::Material>("Ground");
    art->ground->surface = Engine::Surface::Terrain;
    art->ground->castsShadow = false;
    art->ground->SetTexture("_Grass", texture("ground_grass"));
    art->ground->SetTexture("_Forest", texture("ground_forest"));
    art->ground->SetTexture("_Dirt", texture("ground_dirt"));
    art->ground->SetTexture("_Sand", texture("ground_sand"));
    art->ground->SetTexture("_Rock", texture("ground_rock"));
    // The order here fixes the order of `groundMeans`: grass, forest, dirt, sand, rock.
    art->groundMeans = Engine::GroundMeanColors(
        {art->ground->GetTexture("_Grass"), art->ground->GetTexture("_Forest"),
         art->ground->GetTexture("_Dirt"), art->ground->GetTexture("_Sand"),
         art->ground->GetTexture("_Rock")});
    art->water = std::make_shared<Engine::Material>("Water");
    art->water->surface = Engine::Surface::Water;
    art->water->transparent = true;
    art->water->castsShadow = false;
    art->water->SetTexture("_Normal", texture("water_normal"));
    auto textured = [&](const char* name, const char* tex, Engine::Surface surface) {
        auto m = std::make_shared<Engine::Material>(name);
        m->surface = surface;
        m->SetMainTexture(texture(tex));
        return m;
    };
    art->trees = textured("Trees", "tree_oak", Engine::Surface::Cutout);
    art->bushes = textured("Bushes", "bush_temperate", Engine::Surface::Cutout);
    art->rocks = textured("Rocks", "rock_temperate", Engine::Surface::Standard);
    meshes(art->treeMeshes, {"tree_oak_a", "tree_oak_b"});
    meshes(art->bushMeshes, {"bush_a", "bush_b"});
    meshes(art->rockMeshes, {"rock_a", "rock_b"});
    auto sky = std::make_shared<Engine::SkyBox>();
    sky->front = texture("sky_front");
    sky->back = texture("sky_back");
    sky->right = texture("sky_right");
    sky->left = texture("sky_left");
    sky->top = texture("sky_top");
    art->sky = sky;
    // One absent part rejects the whole set. This is also what guarantees that the mesh lists of
    // returned art are not empty, which the modulo by their size below depends on.
    if (!missing.empty()) {
        world.log().Error("World art: the bundle " + path + " lacks " + missing +
                          "; the world keeps plain colours");
        return nullptr;
    }
    return art;
}

}  // namespace

std::shared_ptr<const WorldArt> LoadWorldArt(Engine::World& world) {
    auto& cache = world.Service<WorldArtCache>();
    if (!cache.tried) {
        // Set before the load, so a failure is remembered too and later calls neither read the
        // bundle nor log again.
        cache.tried = true;
        cache.art = Load(world);
    }
    return cache.art;
}

PropPlacement PlaceTree(const WorldArt& art, const Engine::TerrainProp& tree,
                        Engine::Vector3 origin) {
    PropPlacement p;
    // With two meshes a hash of 0.3 picks 0 and 0.7 picks 1; a hash of exactly 1 gives 2, which
    // the modulo wraps to 0.
    p.mesh = static_cast<std::size_t>(Hash01(tree.position.x, tree.position.z, 1) *
                                      static_cast<float>(art.treeMeshes.size())) %
             art.treeMeshes.size();
    // One factor for all axes keeps the mesh's proportions: a tree 6 high from a mesh 3 high is
    // scaled by 2.
    const float s = tree.height / HeightOf(*art.treeMeshes[p.mesh]);
    p.transform = Engine::Matrix4::TRS(tree.position - origin,
                                       Engine::Quaternion::Euler(0, tree.yaw, 0), {s, s, s});
    return p;
}

PropPlacement PlaceRock(const WorldArt& art, const Engine::TerrainProp& rock,
                        Engine::Vector3 origin) {
    PropPlacement p;
    p.mesh = static_cast<std::size_t>(Hash01(rock.position.x, rock.position.z, 2) *
                                      static_cast<float>(art.rockMeshes.size())) %
             art.rockMeshes.size();
    const Engine::Bounds& b = art.rockMeshes[p.mesh]->bounds();
    // The wider horizontal half-size is fitted to the radius, and the height follows: radius 1.5
    // with half-sizes 0.5 and 0.75 gives a scale of 2.
    const float s = rock.radius / std::max({b.extents.x, b.extents.z, 0.01f});
    // Sunk a little, as the collider's sphere is.
    p.transform =
        Engine::Matrix4::TRS(rock.position - origin + Engine::Vector3{0, -0.15f * rock.radius, 0},
                             Engine::Quaternion::Euler(0, rock.yaw, 0), {s, s, s});
    return p;
}

std::vector<PropPlacement> PlaceBushes(const WorldArt& art, const Engine::TerrainProp& tree,
                                       const Engine::TerrainData& terrain, Engine::Vector3 origin) {
    std::vector<PropPlacement> out;
    // The fraction is cut off: a hash of 0.2 gives no bush, 0.6 gives two.
    const int count = static_cast<int>(Hash01(tree.position.x, tree.position.z, 3) * 4);
    for (int i = 0; i < count; ++i) {
        // Each bush has its own salts for angle and distance, so the two vary independently and
        // bushes of one tree spread out. The distance runs from 2.2 to 4.7 from the trunk.
        const float angle = Hash01(tree.position.x, tree.position.z, 10 + i) * 6.2831853f;
        const float distance = 2.2f + Hash01(tree.position.x, tree.position.z, 20 + i) * 2.5f;
        const float x = tree.position.x + std::cos(angle) * distance;
        const float z = tree.position.z + std::sin(angle) * distance;
        // A bush off the terrain or too near the water is dropped, not moved, so fewer than
        // `count` may come back. The bounds are tested before the height is read.
        if (!terrain.Contains(x, z)) continue;
        const float y = terrain.HeightAt(x, z);
        if (y < terrain.waterLevel() + 0.4f) continue;
        PropPlacement p;
        p.mesh = static_cast<std::size_t>(i) % art.bushMeshes.size();
        // Hashed from the bush's own position, unlike the choices above, which use the tree's. It
        // is the height wanted, 0.7 to 1.4.
        const float size = 0.7f + Hash01(x, z, 30) * 0.7f;
        const float s = size / HeightOf(*art.bushMeshes[p.mesh]);
        // The angle around the tree serves again as the bush's yaw, turned from radians to
        // degrees. The base goes 0.05 below the ground height at its centre.
        p.transform =
            Engine::Matrix4::TRS(Engine::Vector3{x, y - 0.05f, z} - origin,
                                 Engine::Quaternion::Euler(0, angle * 57.3f, 0), {s, s, s});
        out.push_back(p);
    }
    return out;
}

}  // namespace Quillomb::App
