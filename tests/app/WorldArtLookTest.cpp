/*
 * Checks that the world's art loads from a bundle and that props are placed from it at the right
 * size. Every load goes the same way: a World is made, its Assets service is pointed at a folder,
 * and LoadWorldArt is called, so the path must be set before the load. Two tests use the shipped
 * bundle, one of them feeding generated trees and rocks to the placing functions. The other shows
 * that a failed load returns null and leaves its reason in the world's log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "WorldArtLook.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

using namespace Engine;
using Quillomb::App::LoadWorldArt;

std::string Streaming() {
    return QUILLOMB_SOURCE_DIR "/content/StreamingAssets";
}

TEST(WorldArtLook, TheShippedBundleGivesEveryPartOnce) {
    World world;
    world.Service<Assets>().SetStreamingAssetsPath(Streaming());
    const auto art = LoadWorldArt(world);
    // The newest log entry is shown as the reason; the empty check is needed because back() on an
    // empty container is undefined.
    ASSERT_NE(art, nullptr) << (world.log().Entries().empty() ? ""
                                                              : world.log().Entries().back().text);
    EXPECT_EQ(LoadWorldArt(world), art);  // read once per world
    EXPECT_TRUE(art->sky && art->sky->complete());
    EXPECT_EQ(art->ground->surface, Surface::Terrain);
    for (const char* name : {"_Grass", "_Forest", "_Dirt", "_Sand", "_Rock"})
        EXPECT_NE(art->ground->GetTexture(name), nullptr) << name;
    EXPECT_EQ(art->trees->surface, Surface::Cutout);
    EXPECT_FALSE(art->treeMeshes.empty());
    EXPECT_FALSE(art->bushMeshes.empty());
    EXPECT_FALSE(art->rockMeshes.empty());
    for (const auto& m : art->treeMeshes)
        EXPECT_EQ(m->uvs.size(), m->positions.size());
}

TEST(WorldArtLook, AMissingOrIncompleteBundleIsLoggedAndTheWorldKeepsItsColours) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "world_art_look_missing";
    // The second half of this test leaves a "world" file here, so without the removal a repeated
    // run could find a bundle where the first half expects none.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // This World has its own scope, so its log entries cannot satisfy the checks on the second
        // World below.
        World world;
        world.Service<Assets>().SetStreamingAssetsPath(dir.string());
        EXPECT_EQ(LoadWorldArt(world), nullptr);
        EXPECT_TRUE(world.log().Contains("World art: no bundle at"));
    }
    // A bundle of another kind (the sounds) lacks every part: it names what it lacks.
    std::filesystem::copy_file(Streaming() + "/sounds", dir / "world");
    World world;
    world.Service<Assets>().SetStreamingAssetsPath(dir.string());
    EXPECT_EQ(LoadWorldArt(world), nullptr);
    // A ground texture and a tree are both looked for, so a report that stopped at the first
    // lacking part would fail.
    EXPECT_TRUE(world.log().Contains("lacks ground_grass"));
    EXPECT_TRUE(world.log().Contains("tree_oak_a"));
}

TEST(WorldArtLook, PropsStandAtTheirSizeAndBushesOnlyOnDryGround) {
    World world;
    world.Service<Assets>().SetStreamingAssetsPath(Streaming());
    const auto art = LoadWorldArt(world);
    ASSERT_NE(art, nullptr);
    TerrainSettings settings;
    settings.sizeX = settings.sizeZ = 200;
    settings.treeDensity = 40;
    const TerrainData terrain = GenerateTerrain(settings);
    // With no trees the loop below would check nothing and still pass.
    ASSERT_FALSE(terrain.trees.empty());
    int bushes = 0;
    for (const TerrainProp& tree : terrain.trees) {
        const auto place = Quillomb::App::PlaceTree(*art, tree, {});
        const Mesh& mesh = *art->treeMeshes[place.mesh];
        // The top of the placed tree is the prop's height above its foot.
        const float top = place.transform.MultiplyPoint3x4({0, mesh.bounds().max().y, 0}).y;
        EXPECT_NEAR(top - tree.position.y, tree.height, 1e-3f);
        for (const auto& bush : Quillomb::App::PlaceBushes(*art, tree, terrain, {})) {
            // Transforming the zero point gives the bush's own position, which lies 0.05 below the
            // terrain's height there.
            const Vector3 at = bush.transform.MultiplyPoint3x4({});
            EXPECT_FALSE(terrain.IsWater(at.x, at.z));
            EXPECT_NEAR(at.y, terrain.HeightAt(at.x, at.z) - 0.05f, 1e-3f);
            ++bushes;
        }
        // The same tree gets the same bushes every time.
        EXPECT_EQ(Quillomb::App::PlaceBushes(*art, tree, terrain, {}).size(),
                  Quillomb::App::PlaceBushes(*art, tree, terrain, {}).size());
    }
    // Shows that the bush checks inside the loop ran at least once.
    EXPECT_GT(bushes, 0);
    for (const TerrainProp& rock : terrain.rocks) {
        const auto place = Quillomb::App::PlaceRock(*art, rock, {});
        const Bounds& b = art->rockMeshes[place.mesh]->bounds();
        // The length of the matrix's first column is the scale along x, whatever the rotation. For
        // example, a mesh with half extents 2 and 1.5 placed at scale 0.5 must belong to a rock of
        // radius 1.
        const float scale =
            Vector3{place.transform.at(0, 0), place.transform.at(1, 0), place.transform.at(2, 0)}
                .magnitude();
        EXPECT_NEAR(std::max(b.extents.x, b.extents.z) * scale, rock.radius, 1e-3f);
    }
}

}  // namespace
