#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWorldPaths.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/WorldSurfaces.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

using namespace Engine;

float RockWeight(Color w) {
    return 1 - (w.r + w.g + w.b + w.a);
}

TEST(GroundWeights, EachGroundLiesWhereItBelongs) {
    constexpr float kWater = 4;
    struct Case {
        const char* where;
        float height, slope, forest, patch;
        float Color::*ground;  // nullptr: rock
    };
    const std::vector<Case> cases = {
        {"the beach", 4.3f, 3, 0, 0, &Color::a},
        {"the shallows", 3.6f, 3, 0, 0, &Color::a},
        {"the deep lake bed", 0.5f, 3, 0, 0, &Color::b},
        {"an open meadow", 12, 4, 0, 0, &Color::r},
        {"under the trees", 12, 4, 1, 0, &Color::g},
        {"a dirt patch", 12, 4, 0, 0.95f, &Color::b},
        {"a middling slope", 12, 22, 0, 0, &Color::b},
        {"a cliff", 12, 45, 0, 0, nullptr},
        {"a cliff in the wood", 12, 45, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        const Color w = GroundWeights(c.height, c.slope, kWater, c.forest, c.patch);
        const float mine = c.ground ? w.*c.ground : RockWeight(w);
        for (float other : {w.r, w.g, w.b, w.a, RockWeight(w)})
            EXPECT_GE(mine, other) << c.where;
        EXPECT_GT(mine, 0.5f) << c.where;
    }
}

TEST(GroundWeights, WeightsStayInRangeAndBlendWithoutSteps) {
    // Sweeps of height and slope: each weight in 0..1, at most 1 in all, and no jump between
    // samples 5 cm or a quarter degree apart (the ground blends, it never shows a seam; the
    // steepest blend, beach into grass, moves about 0.2 of the weights in 5 cm).
    for (float forest : {0.0f, 0.5f, 1.0f})
        for (float patch : {0.2f, 0.7f}) {
            Color last = GroundWeights(-4, 0, 4, forest, patch);
            for (float h = -4; h <= 20; h += 0.05f) {
                const Color w = GroundWeights(h, 0, 4, forest, patch);
                for (float v : {w.r, w.g, w.b, w.a}) {
                    EXPECT_GE(v, 0);
                    EXPECT_LE(v, 1);
                }
                EXPECT_LE(w.r + w.g + w.b + w.a, 1.0001f);
                EXPECT_LT(std::fabs(w.r - last.r) + std::fabs(w.a - last.a) +
                              std::fabs(w.b - last.b) + std::fabs(w.g - last.g),
                          0.3f)
                    << "at height " << h;
                last = w;
            }
            last = GroundWeights(12, 0, 4, forest, patch);
            for (float s = 0; s <= 60; s += 0.25f) {
                const Color w = GroundWeights(12, s, 4, forest, patch);
                EXPECT_LT(std::fabs(RockWeight(w) - RockWeight(last)), 0.1f) << "at slope " << s;
                last = w;
            }
        }
}

// A 6 x 4 grid of 6 m cells: the three western columns lie under the water (level 4), the
// rest climbs gently out of it.
TerrainData ShoreTerrain() {
    TerrainData t;
    t.columns = 6;
    t.rows = 4;
    t.cellSize = {6, 6};
    t.origin = {10, 0, 20};
    t.settings.waterLevel = 4;
    const float column[6] = {1, 2, 3.8f, 4.3f, 5, 6};
    for (int r = 0; r < t.rows; ++r)
        for (float h : column)
            t.heights.push_back(h);
    return t;
}

TEST(WaterSurface, CoversTheWetCellsAndTheShoreWithTheDepthAtEachVertex) {
    const TerrainData t = ShoreTerrain();
    auto water = WaterSurface(t, {});
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->IsValid());
    // Cells from columns 0 to 3 are wet or, from 3 to 4, within 0.6 m of the level (their
    // lowest corner lies at 4.3 m); from column 4 (24 m) on it is dry land.
    float maxX = 0;
    for (std::size_t i = 0; i < water->positions.size(); ++i) {
        const Vector3 p = water->positions[i];
        maxX = std::max(maxX, p.x);
        EXPECT_FLOAT_EQ(p.y, 4);
        const float ground = t.HeightAt(p.x + t.origin.x, p.z + t.origin.z);
        EXPECT_NEAR(water->colors[i].a, 4 - ground, 1e-4f);
    }
    EXPECT_FLOAT_EQ(maxX, 24);  // up to column 4: the shore cell's far edge
    EXPECT_EQ(water->triangleCount(), 4 * 3 * 2);
    // A block of dry land only has no water.
    EXPECT_EQ(WaterSurface(t, {.column0 = 4, .row0 = 0, .column1 = 5, .row1 = 3}), nullptr);
}

TEST(ForestCloseness, IsFullAtATreeAndNoneBeyondItsReach) {
    TerrainData t = ShoreTerrain();
    t.trees.push_back({.position = {22, 4, 26}});  // grid point (2, 1)
    const std::vector<float> near = ForestCloseness(t, 8);
    ASSERT_EQ(near.size(), 24u);
    EXPECT_FLOAT_EQ(near[1 * 6 + 2], 1);
    EXPECT_GT(near[1 * 6 + 3], 0);  // 6 m off
    EXPECT_LT(near[1 * 6 + 3], 1);
    EXPECT_FLOAT_EQ(near[1 * 6 + 4], 0);  // 12 m off, beyond the reach
    EXPECT_FLOAT_EQ(near[3 * 6 + 5], 0);
}

TEST(TexturedGround, SkirtsTakeTheWeightsOfTheGroundAboveThemAndNormalsAreSmooth) {
    const TerrainData t = ShoreTerrain();
    const MeshPtr plain = Shapes::TerrainGround(t, 1, {.skirt = 2});
    auto ground = TexturedGround(*plain, t, ForestCloseness(t));
    ASSERT_EQ(ground->positions.size(), plain->positions.size());
    ASSERT_TRUE(ground->IsValid());
    // Every vertex at one (x, z), on the ground or hanging below it in a skirt, has the same
    // weights and the same normal, whichever triangle it belongs to.
    std::map<std::pair<float, float>, std::pair<Color, Vector3>> seen;
    int skirt = 0;
    for (std::size_t i = 0; i < ground->positions.size(); ++i) {
        const Vector3 p = ground->positions[i];
        const Color w = ground->colors[i];
        if (p.y + t.origin.y < t.HeightAt(p.x + t.origin.x, p.z + t.origin.z) - 0.5f) ++skirt;
        auto [it, first] = seen.try_emplace({p.x, p.z}, w, ground->normals[i]);
        if (first) continue;
        EXPECT_FLOAT_EQ(it->second.first.r, w.r) << p.x << " " << p.z;
        EXPECT_FLOAT_EQ(it->second.first.a, w.a) << p.x << " " << p.z;
        EXPECT_FLOAT_EQ(it->second.second.x, ground->normals[i].x) << p.x << " " << p.z;
    }
    EXPECT_GT(skirt, 0);
    // The lake bed in the west is dirt and sand, the dry top in the east not.
    const Color west = seen.at({0.0f, 6.0f}).first, east = seen.at({30.0f, 6.0f}).first;
    EXPECT_GT(west.a + west.b, 0.9f);
    EXPECT_LT(east.a, 0.01f);
}

TEST(AppendMesh, MergesCopiesWithTheirTransformsAndTheirOwnIndices) {
    Mesh part;
    part.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.normals.assign(3, {0, 0, -1});
    part.uvs = {{0, 0}, {1, 0}, {0, 1}};
    part.indices = {0, 1, 2};
    Mesh merged;
    AppendMesh(merged, part, Matrix4::Identity());
    AppendMesh(merged, part, Matrix4::TRS({5, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2}));
    ASSERT_TRUE(merged.IsValid());
    EXPECT_EQ(merged.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(merged.uvs.size(), 6u);
    EXPECT_NEAR(merged.positions[5].y, 2, 1e-5f);  // scaled
    EXPECT_NEAR(merged.positions[3].x, 5, 1e-5f);  // moved
    EXPECT_NEAR(merged.normals[4].magnitude(), 1, 1e-5f);
    EXPECT_NEAR(merged.normals[4].x, -1, 1e-4f);  // turned with the copy
}

TEST(ShadowLightMatrix, HoldsTheWholeSphereAndMovesInWholeTexels) {
    const Vector3 sun = Vector3{0.35f, -0.8f, 0.45f}.normalized();
    constexpr int kSize = 1024;
    constexpr float kRadius = 30;
    const Vector3 center{100, 8, -40};
    const Matrix4 m = ShadowLightMatrix(center, kRadius, sun, kSize);
    for (Vector3 d : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{-1, 0, 0},
                      Vector3{0, -1, 0}, Vector3{0, 0, -1}, Vector3{0.6f, 0.6f, 0.5f}}) {
        const Vector3 p = m.MultiplyPoint3x4(center + d.normalized() * (kRadius * 0.98f));
        for (float v : {p.x, p.y, p.z}) {
            EXPECT_GT(v, -1) << d.x << " " << d.y << " " << d.z;
            EXPECT_LT(v, 1) << d.x << " " << d.y << " " << d.z;
        }
    }
    // A point straight up the sun's ray from the centre lands on the same spot of the map.
    const Vector3 a = m.MultiplyPoint3x4(center), b = m.MultiplyPoint3x4(center - sun * 20);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_LT(b.z, a.z);  // nearer the sun
    // As the camera moves by a fraction of a texel, a fixed point of the world moves on the map
    // by a whole number of texels (0 or 1), never by a fraction: shadows do not crawl.
    const float texel = 2.0f / kSize;
    const Vector3 fixed{95, 3, -35};
    const Vector3 before = m.MultiplyPoint3x4(fixed);
    for (float step : {0.01f, 0.023f, 0.04f, 0.3f}) {
        const Vector3 after =
            ShadowLightMatrix(center + Vector3{step, 0, step * 0.5f}, kRadius, sun, kSize)
                .MultiplyPoint3x4(fixed);
        for (float delta : {after.x - before.x, after.y - before.y}) {
            const float texels = delta / texel;
            EXPECT_NEAR(texels, std::round(texels), 0.01f) << "step " << step;
        }
    }
}

struct PassEnvironment : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        world.Service<Application>().SetScreenSize(640, 480);
        GameObject& c = world.CreateObject("Camera");
        cam = &c.AddComponent<Camera>();
        GameObject& box = world.CreateObject("Box");
        box.transform().SetPosition({0, 0, 10});
        auto& r = box.AddComponent<MeshRenderer>();
        r.mesh = Shapes::Box({1, 1, 1}, Color::white());
        GameObject& glass = world.CreateObject("Glass");
        glass.transform().SetPosition({1, 0, 12});
        auto& g = glass.AddComponent<MeshRenderer>();
        g.mesh = Shapes::Box({1, 1, 1}, Color::white());
        auto see = std::make_shared<Material>("Glass");
        see->transparent = true;
        g.SetSharedMaterial(see);
    }
};

TEST_F(PassEnvironment, TheShadowMapAndGroundDetailFollowTheQualityLevel) {
    auto& quality = world.Service<QualitySettings>();
    for (int level = 0; level < quality.count(); ++level) {
        quality.SetQualityLevel(level);
        const CameraPass pass = world.Service<Rendering>().BuildPass(*cam);
        EXPECT_EQ(pass.environment.shadow.mapSize, quality.current().shadowMapSize);
        EXPECT_EQ(pass.environment.groundDetail, quality.current().groundDetail);
    }
    EXPECT_EQ(quality.levels()[0].shadowMapSize, 0);  // Low: blobs
    EXPECT_GT(quality.levels()[1].shadowMapSize, 0);
    EXPECT_GT(quality.levels()[2].shadowMapSize, quality.levels()[1].shadowMapSize);
    // A camera drawing into a texture (the map, a portrait) gets no shadow map.
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);
    EXPECT_EQ(world.Service<Rendering>().BuildPass(*cam).environment.shadow.mapSize, 0);
}

TEST_F(PassEnvironment, OnlySolidItemsCastAndTheSkyIsBehindSkyboxCamerasOnly) {
    auto sky = std::make_shared<SkyBox>();
    world.Service<Rendering>().settings.sky = sky;
    cam->clearFlags = Camera::ClearFlags::Skybox;
    CameraPass pass = world.Service<Rendering>().BuildPass(*cam);
    EXPECT_EQ(pass.environment.sky, sky);
    ASSERT_EQ(pass.items.size(), 2u);
    EXPECT_TRUE(pass.items[0].castsShadow);
    EXPECT_FALSE(pass.items[1].castsShadow);  // the see-through one
    ASSERT_NE(pass.items[1].material, nullptr);
    EXPECT_EQ(pass.items[1].material->name, "Glass");
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    EXPECT_EQ(world.Service<Rendering>().BuildPass(*cam).environment.sky, nullptr);
}

}  // namespace
