#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "content/ContentError.h"
#include "content/Player.h"
#include "content/World.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

using namespace Quillomb::Content;
using Engine::Vector3;

// The environment variable wins over the source tree whenever it is set, even to an empty string.
std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::filesystem::path(QUILLOMB_SOURCE_DIR) / "content";
}

// A file that cannot be opened gives an empty string here, not an error.
std::string ShippedText() {
    std::ifstream in(ContentDir() / "world.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The default world, built once for the suite (the bake takes a good part of a second).
struct DefaultWorld : ::testing::Test {
    // Static because gtest makes a new fixture object for each test, while the built world has to
    // outlast them.
    static inline std::unique_ptr<Engine::World> world;
    static inline WorldInfo info;
    static inline WorldConfig config;

    // Where the bake leaves its tiles: compared with the file the game ships.
    static inline std::filesystem::path cacheFolder;

    static void SetUpTestSuite() {
        world = std::make_unique<Engine::World>(11);
        cacheFolder = std::filesystem::temp_directory_path() /
                      ("quillomb-world-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cacheFolder);
        world->Service<Engine::NavMesh>().SetCacheFolder(cacheFolder.string());
        config = LoadWorldConfig(ContentDir());
        // Made from scratch, not read from the shipped files: they are compared below.
        WorldConfig fresh = config;
        fresh.contentDir.clear();
        info = BuildWorld(*world, fresh);
    }
    static void TearDownTestSuite() {
        info = {};
        world.reset();
        // A failed comparison keeps the fresh file for copying.
        const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (!suite || !suite->Failed()) std::filesystem::remove_all(cacheFolder);
    }
    Engine::Physics& physics() { return world->Service<Engine::Physics>(); }
    Engine::NavMesh& nav() { return world->Service<Engine::NavMesh>(); }

    // The deepest grid point of the water: well inside a lake or the river.
    static Vector3 DeepestWater() {
        const auto& d = *info.data;
        // Heights are stored row by row, so with 5 columns index 13 is column 3, row 2. The strict
        // comparison keeps the first of equal minima. The returned y is the bed, not the surface,
        // so callers put in waterLevel or a ray height themselves.
        int best = 0;
        for (int i = 1; i < static_cast<int>(d.heights.size()); ++i)
            if (d.heights[i] < d.heights[best]) best = i;
        return {d.origin.x + (best % d.columns) * d.cellSize.x, d.heights[best],
                d.origin.z + (best / d.columns) * d.cellSize.y};
    }
};

TEST_F(DefaultWorld, LayersAreNamedAndWaterMeetsNothing) {
    auto& layers = world->Service<Engine::Layers>();
    for (const char* name :
         {"ground", "water", "player", "animals", "items", "props", "triggers", "destroyer"})
        EXPECT_GE(layers.NameToLayer(name), 0) << name;
    EXPECT_EQ(info.groundLayer, layers.NameToLayer("ground"));
    EXPECT_EQ(info.groundMask, 1 << info.groundLayer);
    EXPECT_EQ(physics().CollisionMaskOf(info.waterLayer), 0);
    EXPECT_TRUE(
        physics().GetIgnoreLayerCollision(layers.NameToLayer("triggers"), info.groundLayer));
    // A carcass volume is there for the player: no animal body (its own included), ground,
    // prop or other volume keeps a contact with it.
    const int eatable = layers.NameToLayer("eatable");
    ASSERT_GE(eatable, 0);
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(eatable, layers.NameToLayer("player")));
    for (const char* name : {"animals", "ground", "props", "triggers", "eatable", "water"})
        EXPECT_TRUE(physics().GetIgnoreLayerCollision(eatable, layers.NameToLayer(name))) << name;
    EXPECT_TRUE(info.navBaked);
    ASSERT_TRUE(info.terrain);
    EXPECT_EQ(info.terrain->data(), info.data);
    EXPECT_EQ(world->FindObjectOfType<Engine::Terrain>(), info.terrain.get());
}

TEST_F(DefaultWorld, EveryTreeWearsACrownThatOnlyQueriesOnTheFoliageLayerMeet) {
    ASSERT_GE(info.foliageLayer, 0);
    EXPECT_EQ(physics().CollisionMaskOf(info.foliageLayer), 0);  // nothing bumps into crowns
    const int foliage = 1 << info.foliageLayer;
    ASSERT_FALSE(info.data->trees.empty());
    int checked = 0;
    for (const auto& tree : info.data->trees) {
        if (++checked > 20) break;
        // A ray down onto the tree meets its crown high above its foot, well below its top.
        const Vector3 from{tree.position.x, tree.position.y + tree.height + 5, tree.position.z};
        auto crown = physics().Raycast(from, {0, -1, 0}, tree.height + 10, foliage);
        ASSERT_TRUE(crown);
        EXPECT_EQ(crown->gameObject()->name, "Crown");
        EXPECT_GT(crown->point.y, tree.position.y + tree.height * 0.5f);
        EXPECT_LT(crown->point.y, tree.position.y + tree.height);
        // Beside the crown's reach, and under its bottom, there is none.
        EXPECT_FALSE(physics().Raycast({from.x + tree.height, from.y, from.z}, {0, -1, 0},
                                       tree.height + 10, foliage));
        EXPECT_FALSE(physics().CheckSphere(tree.position + Vector3{0, 0.5f, 0}, 0.3f, foliage));
    }
}

TEST_F(DefaultWorld, ADownwardRayHitsTheGroundNotATreeOutsideItsMask) {
    ASSERT_FALSE(info.data->trees.empty());
    const auto& tree = info.data->trees.front();
    const Vector3 from{tree.position.x, 200, tree.position.z};
    // The ray runs from y 200 down to -200. The tree stands in its way, but with only the ground
    // bit set the hit must be at the tree's foot.
    auto ground = physics().Raycast(from, {0, -1, 0}, 400, info.groundMask);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->layer, info.groundLayer);
    EXPECT_NEAR(ground->point.y, tree.position.y, 0.05f);
    // With the props bit added, the same ray must stop at the treetop, one tree height above the
    // foot.
    const int withProps = info.groundMask | (1 << info.propsLayer);
    auto top = physics().Raycast(from, {0, -1, 0}, 400, withProps);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->layer, info.propsLayer);
    EXPECT_NEAR(top->point.y, tree.position.y + tree.height, 0.05f);
}

TEST_F(DefaultWorld, RaysAgainstGroundAndWaterTellLakeFromLand) {
    const int mask = info.groundMask | info.waterMask;
    const Vector3 lake = DeepestWater();
    // Both the surface and the bed below it are in the mask, so a hit at waterLevel shows that the
    // water is met first.
    auto wet = physics().Raycast({lake.x, 60, lake.z}, {0, -1, 0}, 200, mask,
                                 Engine::QueryTriggerInteraction::Collide);
    ASSERT_TRUE(wet);
    EXPECT_EQ(wet->layer, info.waterLayer);
    EXPECT_NEAR(wet->point.y, info.waterLevel, 0.01f);
    const Vector3 s = info.startPoint;
    auto dry = physics().Raycast({s.x, 60, s.z}, {0, -1, 0}, 200, mask);
    ASSERT_TRUE(dry);
    EXPECT_EQ(dry->layer, info.groundLayer);
    EXPECT_NEAR(dry->point.y, s.y, 0.05f);
}

TEST_F(DefaultWorld, TheNearestWalkablePointToALakeLiesOnItsShore) {
    const Vector3 lake = DeepestWater();
    // Guards the premise: the chosen point must be under more than 2 units of water, or the shore
    // search would prove nothing.
    ASSERT_GT(info.waterLevel - lake.y, 2);
    Engine::NavMeshHit hit;
    ASSERT_TRUE(nav().SamplePosition({lake.x, info.waterLevel, lake.z}, hit, 150,
                                     Engine::NavMesh::AllAreas));
    const Vector3 p = hit.position;
    EXPECT_FALSE(info.IsWater(p.x, p.z));
    // The shore: water within a few metres (the bake keeps an agent radius and a coarse cell
    // from the water line).
    bool waterNear = false;
    // Scans rings around the point, from radius 0.5 to 5, and stops at the first water found.
    // Steps of 0.1 radian leave gaps of about 0.5 on the outermost ring.
    for (float a = 0; a < 6.283f && !waterNear; a += 0.1f)
        for (float r = 0.5f; r <= 5 && !waterNear; r += 0.5f)
            waterNear = info.IsWater(p.x + r * std::cos(a), p.z + r * std::sin(a));
    EXPECT_TRUE(waterNear) << p.x << "," << p.z;
}

TEST_F(DefaultWorld, AnAgentOnTheWaterIsNotOnTheMeshAndOneAtTheStartIs) {
    const Vector3 lake = DeepestWater();
    auto& wet = world->CreateObject("WetAgent");
    wet.transform().SetPosition({lake.x, info.waterLevel, lake.z});
    auto& a = wet.AddComponent<Engine::NavMeshAgent>();
    auto& dry = world->CreateObject("DryAgent");
    dry.transform().SetPosition(info.startPoint);
    auto& b = dry.AddComponent<Engine::NavMeshAgent>();
    // Both agents get the same single step, so only their positions can explain the different
    // answers.
    world->Step(0.02);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this cleanup and leaves
    // no agents behind for later tests.
    world->Destroy(wet);
    world->Destroy(dry);
}

TEST_F(DefaultWorld, AnAnimalAtTheStartStandsOnTheGround) {
    auto& go = world->CreateObject("Player");
    // Starts 3 above the ground, so the animal has to come down to end within 0.05 of the start
    // height.
    go.transform().SetPosition(info.startPoint + Vector3{0, 3, 0});
    auto& animal = go.AddComponent<Engine::Animal>();
    animal.groundMask = info.groundMask;
    animal.waterMask = info.waterMask;
    animal.obstacleMask = 1 << info.propsLayer;
    world->Run(60, 0.02);
    EXPECT_TRUE(animal.isGrounded());
    EXPECT_FALSE(animal.isSwimming());
    EXPECT_NEAR(go.transform().position().y, info.startPoint.y, 0.05f);
    world->Destroy(go);
}

// The game ships the terrain heights and navigation tiles of its default world, so that a
// first start neither computes nor bakes them; a change of the ground, its props, the
// generator or the bake leaves those files behind.
TEST_F(DefaultWorld, TheShippedCachesAreTheDefaultWorldsOwn) {
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Engine::GenerateTerrain(config.terrain, cacheFolder.string());
    ASSERT_FALSE(nav().lastBakeFromCache());
    for (const char* name : {"terrain.cache", "navmesh.cache"}) {
        const std::filesystem::path fresh = cacheFolder / name;
        ASSERT_TRUE(std::filesystem::exists(fresh)) << name;
        EXPECT_TRUE(bytes(fresh) == bytes(ContentDir() / name))
            << "content/" << name << " does not match the default world: copy " << fresh.string()
            << " over it";
    }
    // A world built from the shipped content reads them.
    Engine::World other(11);
    const WorldInfo built = BuildWorld(other, config);
    EXPECT_TRUE(other.Service<Engine::NavMesh>().lastBakeFromCache());
    EXPECT_EQ(built.data->heights, info.data->heights);
}

TEST(WorldConfig, TheShippedFileParses) {
    const WorldConfig c = ParseWorldConfig(ShippedText());
    // Every layer the scenes look up by name, each on a number of its own.
    std::set<int> numbers;
    for (const char* name : {"water", "ground", "player", "animals", "items", "props", "triggers",
                             "destroyer", "foliage", "mapIcons", "eatable", "seeThrough"}) {
        auto it = std::find_if(c.layers.begin(), c.layers.end(),
                               [&](const auto& layer) { return layer.first == name; });
        ASSERT_NE(it, c.layers.end()) << name;
        EXPECT_TRUE(numbers.insert(it->second).second) << name << " shares layer " << it->second;
    }
    EXPECT_FLOAT_EQ(c.nav.waterLevel, c.terrain.waterLevel);
    EXPECT_GE(c.navInputStep, 1);
}

TEST(WorldConfig, FaultsNameTheirField) {
    struct Case {
        std::string from, to, field;
    };
    // A misspelt key is expected to be reported as the missing field ("seed", not "sead"), while a
    // surplus key is reported under its own name. Nested fields are given as dotted paths, list
    // items by index.
    const Case cases[] = {
        {"\"seed\"", "\"sead\"", "seed"},
        {"\"cellSize\": 2", "\"cellSize\": 2, \"extra\": 1", "extra"},
        {"\"ground\": 8", "\"ground\": 40", "layers.ground"},
        {"\"ground\": 8", "\"ground\": 9", "layers.player"},  // the later of the two
        {"\"destroyer\": 14", "\"dstroyer\": 14", "layers.destroyer"},
        {"[\"ground\"]", "[\"lava\"]", "spawnGround[0]"},
        {"\"radiusMax\": 70", "\"radiusMax\": 10", "water.lakes.radiusMax"},
        {"\"octaves\": 5", "\"octaves\": 5.5", "heights.octaves"},
    };
    const std::string shipped = ShippedText();
    for (const Case& c : cases) {
        // A fresh copy for each case, so faults never add up.
        std::string text = shipped;
        const auto at = text.find(c.from);
        // If the shipped file changes and the pattern is gone, the test stops here instead of
        // parsing unaltered text.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            ParseWorldConfig(text, "w.json");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "w.json");
            EXPECT_EQ(e.field(), c.field) << c.to << ": " << e.what();
        }
    }
    EXPECT_THROW(ParseWorldConfig("{ not json"), ContentError);
    EXPECT_THROW(LoadWorldConfig("/nonexistent-dir"), ContentError);
}

}  // namespace
namespace {

// The player's animal walked straight at the world's edge, from many spots along each side,
// stops where the navigation mesh (and so every animal) still reaches it.
TEST(WorldEdge, ThePlayerWalkingAtTheEdgeStopsWhereAnimalsReachIt) {
    Engine::World world(11);
    const WorldConfig config = LoadWorldConfig(ContentDir());  // the shipped caches: no bake
    const WorldInfo info = BuildWorld(world, config);
    ASSERT_TRUE(info.navBaked);
    PlayerObjects player = BuildPlayer(world, info, nullptr, nullptr);
    ASSERT_TRUE(player.object);
    Engine::Transform& body = player.object->transform();
    const auto& nav = world.Service<Engine::NavMesh>();
    const auto& d = *info.data;
    const float minX = d.origin.x, maxX = d.origin.x + (d.columns - 1) * d.cellSize.x;
    const float minZ = d.origin.z, maxZ = d.origin.z + (d.rows - 1) * d.cellSize.y;
    auto& input = world.Service<Engine::Input>();
    world.Run(5, 1.0 / 30);
    for (int side = 0; side < 4; ++side) {
        int reachedTheEdge = 0;
        for (float t = -430; t <= 430; t += 43) {
            // From 8 m inside, facing out.
            const Vector3 edge = side == 0   ? Vector3{minX, 0, t}
                                 : side == 1 ? Vector3{maxX, 0, t}
                                 : side == 2 ? Vector3{t, 0, minZ}
                                             : Vector3{t, 0, maxZ};
            const Vector3 out = side == 0   ? Vector3{-1, 0, 0}
                                : side == 1 ? Vector3{1, 0, 0}
                                : side == 2 ? Vector3{0, 0, -1}
                                            : Vector3{0, 0, 1};
            Vector3 start = edge - out * 8.0f;
            // Spots where the ground ends the walk first (water, a steep bank) say nothing of
            // the edge.
            bool dry = true;
            for (float k = 0; k <= 8; k += 1)
                dry = dry && !info.IsWater(start.x + out.x * k, start.z + out.z * k);
            if (!dry) continue;
            start.y = info.HeightAt(start.x, start.z);
            Engine::NavMeshHit onMesh;
            if (!nav.SamplePosition(start, onMesh, 0.5f, Engine::NavMesh::AllAreas)) continue;
            body.SetPosition(start);
            body.SetRotation(Engine::Quaternion::LookRotation(out, Vector3::up()));
            input.SetAxis("Vertical", 1);
            world.Run(150, 1.0 / 30);
            input.SetAxis("Vertical", 0);
            world.Run(2, 1.0 / 30);
            const Vector3 at = body.position();
            const float toEdge = Vector3::Dot(edge - at, out);
            if (toEdge > 4) continue;  // stopped by a hill on the way
            ++reachedTheEdge;
            Engine::NavMeshHit hit;
            Vector3 gap{99, 0, 0};
            if (nav.SamplePosition(at, hit, 10, Engine::NavMesh::AllAreas)) gap = hit.position - at;
            gap.y = 0;
            // Within a metre an animal on the mesh strikes it (the shortest reach is 2 m).
            EXPECT_LT(gap.magnitude(), 1.0f) << "side " << side << " at " << at.x << ", " << at.z
                                             << ": " << toEdge << " m from the edge";
        }
        EXPECT_GE(reachedTheEdge, 10) << "side " << side;
    }
}

}  // namespace
