#include <gtest/gtest.h>

#include <stdlib.h>

#include <DetourNavMesh.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CacheChecksum.h"

namespace {

using namespace Engine;

constexpr double kFrame = 0.02;

// A 60 m square of flat ground at height 0 (1 m grid, corner at (-30, -30)) with water at -2:
// a round lake of radius 6 around (15, 15) and a strip |z| < 3 from the west edge to x = 10,
// so that the two halves of the west side meet only round its end.
struct Ground {
    static constexpr int kSize = 61;
    std::vector<float> heights = std::vector<float>(kSize * kSize, 0.0f);
    Ground() {
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c) {
                const float x = c - 30.0f, z = r - 30.0f;
                const bool lake = (x - 15) * (x - 15) + (z - 15) * (z - 15) < 36;
                const bool strip = std::fabs(z) < 3 && x < 10;
                if (lake || strip) heights[r * kSize + c] = -2;
            }
    }
    bool IsWater(Vector3 p) const {
        const float x = p.x, z = p.z;
        return (x - 15) * (x - 15) + (z - 15) * (z - 15) < 36 || (std::fabs(z) < 3 && x < 10);
    }
};

struct NavTest : ::testing::Test {
    World world{3};
    NavMesh& nav = world.Service<NavMesh>();
    Ground ground;

    bool Bake(int area = 0) {
        NavMeshGeometry g;
        g.AddHeightField({-30, 0, -30}, Ground::kSize, Ground::kSize, ground.heights, {1, 1}, area);
        NavMeshBuildSettings s;
        s.waterLevel = -0.5f;
        s.tileSize = 64;
        return nav.Bake(g, s);
    }
    NavMeshAgent& Agent(Vector3 at, float stopping = 0) {
        GameObject& go = world.CreateObject("bot");
        go.transform().SetPosition(at);
        auto& a = go.AddComponent<NavMeshAgent>();
        a.SetStoppingDistance(stopping);
        return a;
    }
};

// The walks below run twice: driven exactly by the crowd, and far from the level of detail's
// focus (out of the crowd, walked in time-sliced groups), where they must come out the same way.
struct NavWalkTest : NavTest, ::testing::WithParamInterface<bool> {
    void SetUp() override {
        if (!GetParam()) return;
        GameObject& focus = world.CreateObject("focus");
        focus.tag = "Focus";
        focus.transform().SetPosition({0, 0, 150});  // 120 to 182 m from the square
        nav.SetDetail({.focusTag = "Focus", .nearDistance = 100, .farMargin = 10, .farGroups = 4});
    }
    void ExpectMode(const NavMeshAgent& a) {
        world.Step(kFrame);  // the level of detail is settled at the frame
        EXPECT_EQ(nav.farAgentCount(), GetParam() ? 1 : 0);
        EXPECT_EQ(nav.nearAgentCount(), GetParam() ? 0 : 1);
        EXPECT_TRUE(a.isOnNavMesh());
    }
};
INSTANTIATE_TEST_SUITE_P(NearAndFar, NavWalkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "far" : "near"; });

TEST_F(NavTest, WithoutAMeshNothingIsWalkable) {
    NavMeshAgent& a = Agent({0, 0, 0});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({10, 0, 0}));
    world.Run(20, kFrame);
    EXPECT_EQ(a.transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(a.remainingDistance(), 0);
    NavMeshHit hit;
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavTest, BadGeometryIsLoggedAndLeavesNoMesh) {
    NavMeshGeometry g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    g.indices = {0, 1, 7};
    g.areas = {0};
    EXPECT_FALSE(nav.Bake(g));
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(world.log().Contains("NavMesh"));
}

TEST_F(NavTest, SamplePositionFindsTheNearestDryPointWithinTheRadius) {
    ASSERT_TRUE(Bake());
    EXPECT_GT(nav.polygonCount(), 0);
    NavMeshHit hit;
    ASSERT_TRUE(nav.SamplePosition({-20, 1, -20}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -20, 0.5f);
    EXPECT_NEAR(hit.position.y, 0, 0.3f);
    EXPECT_EQ(hit.mask, 1);
    // The middle of the lake is 6 m from its shore.
    EXPECT_FALSE(nav.SamplePosition({15, -2, 15}, hit, 3, NavMesh::AllAreas));
    ASSERT_TRUE(nav.SamplePosition({15, 0, 15}, hit, 10, NavMesh::AllAreas));
    const float fromCentre = Vector3::Distance({hit.position.x, 0, hit.position.z}, {15, 0, 15});
    EXPECT_GT(fromCentre, 6.0f);
    EXPECT_LT(fromCentre, 8.0f);
    EXPECT_FALSE(ground.IsWater(hit.position));
    // Only the areas in the mask count.
    EXPECT_FALSE(nav.SamplePosition({-20, 0, -20}, hit, 2, 1 << 3));
    EXPECT_FALSE(nav.SamplePosition({-20, 0, -20}, hit, 2, 0));
    ASSERT_TRUE(Bake(3));
    EXPECT_TRUE(nav.SamplePosition({-20, 0, -20}, hit, 2, 1 << 3));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_FALSE(nav.SamplePosition({-20, 0, -20}, hit, 2, 1));
}

TEST_P(NavWalkTest, AnAgentWalksToItsDestinationAndStopsShortByItsStoppingDistance) {
    ASSERT_TRUE(Bake());
    NavMeshAgent& a = Agent({-20, 0, -20}, 2);
    ExpectMode(a);
    ASSERT_TRUE(a.SetDestination({20, 0, -20}));
    std::vector<float> remaining;
    for (int i = 0; i < 800; ++i) {
        world.Step(kFrame);
        if (i % 50 == 10) remaining.push_back(a.remainingDistance());
    }
    ASSERT_GE(remaining.size(), 4u);
    EXPECT_NEAR(remaining[0], 40, 2);
    EXPECT_LT(remaining[1], remaining[0]);
    EXPECT_LT(remaining[2], remaining[1]);
    const Vector3 end = a.transform().position();
    const float left = Vector3::Distance(end, a.destination());  // the point on the mesh
    EXPECT_NEAR(a.destination().x, 20, 0.01f);
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.5f);
    EXPECT_NEAR(end.y, 0, 0.3f);
    EXPECT_LT(a.velocity().magnitude(), 0.01f);
    EXPECT_GT(std::fabs(a.transform().eulerAngles().y - 90), 0);  // turned to walk along +x
    EXPECT_NEAR(a.transform().forward().x, 1, 0.05f);
}

TEST_F(NavTest, ACarriedAgentFollowsItsObjectWhichTheCrowdNeverMovesAndOthersKeepClearOfIt) {
    ASSERT_TRUE(Bake());
    auto flat = [](Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    NavMeshAgent& body = Agent({0, 0, -20});
    body.carried = true;
    NavMeshAgent& standing = Agent({3, 0, -20});
    ASSERT_TRUE(body.isOnNavMesh());
    // The body walks (and leaps: 1.2 m up) straight through where the other agent stands.
    float closest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        const Vector3 at{i * 0.04f, 1.2f, -20};
        body.transform().SetPosition(at);
        world.Step(kFrame);
        ASSERT_EQ(body.transform().position(), at);           // the crowd leaves the object alone
        EXPECT_NEAR(flat(body.nextPosition(), at), 0, 0.1f);  // within a shove of its object
        closest = std::min(closest, flat(standing.transform().position(), at));
    }
    EXPECT_GT(closest, 0.8f);                                             // the radii are 0.5 each
    EXPECT_GT(flat(standing.transform().position(), {3, 0, -20}), 0.5f);  // it was shoved aside

    // An agent crossing its way walks round it; the body stays put.
    body.transform().SetPosition({0, 0, -10});
    NavMeshAgent& walker = Agent({-5, 0, -10});
    ASSERT_TRUE(walker.SetDestination({5, 0, -10}));
    closest = 1e9f;
    for (int i = 0; i < 400; ++i) {
        world.Step(kFrame);
        closest = std::min(closest, flat(walker.transform().position(), {0, 0, -10}));
    }
    EXPECT_GT(closest, 0.8f);
    EXPECT_LT(flat(walker.transform().position(), {5, 0, -10}), 1.0f);
    EXPECT_EQ(body.transform().position(), (Vector3{0, 0, -10}));
    EXPECT_FALSE(body.hasPath());
}

TEST_P(NavWalkTest, AnAgentWalksRoundWaterNotThroughIt) {
    ASSERT_TRUE(Bake());
    NavMeshAgent& a = Agent({-20, 0, -10});
    ExpectMode(a);
    a.SetSpeed(6);
    ASSERT_TRUE(a.SetDestination({-20, 0, 10}));  // straight across the strip: 20 m
    float walked = 0;
    Vector3 prev = a.transform().position();
    for (int i = 0; i < 1500; ++i) {
        world.Step(kFrame);
        const Vector3 p = a.transform().position();
        ASSERT_FALSE(ground.IsWater(p)) << "at " << p.x << ", " << p.z;
        walked += Vector3::Distance(p, prev);
        prev = p;
    }
    EXPECT_LT(Vector3::Distance(a.transform().position(), {-20, 0, 10}), 0.5f);
    EXPECT_GT(walked, 60.0f);  // round the end of the strip at x = 10
}

// A wanderer asks for a new destination once little of the way is left: the way to a destination
// it cannot reach comes to an end as well, on the near bank.
TEST_P(NavWalkTest, AnUnreachableDestinationIsWalkedToTheNearBankAndEndsThere) {
    // The strip of water runs across the whole square: a river.
    for (int r = 0; r < Ground::kSize; ++r)
        for (int c = 0; c < Ground::kSize; ++c)
            if (std::fabs(r - 30.0f) < 3) ground.heights[r * Ground::kSize + c] = -2;
    ASSERT_TRUE(Bake());
    NavMeshAgent& a = Agent({0, 0, -15}, 1);
    ExpectMode(a);
    a.SetSpeed(6);
    ASSERT_TRUE(a.SetDestination({0, 0, 12}));
    EXPECT_GT(a.destination().z, 3);
    world.Run(500, kFrame);  // 10 s
    const Vector3 end = a.transform().position();
    EXPECT_LT(end.z, -2.5f);  // on the near bank
    EXPECT_GT(end.z, -6);
    EXPECT_LT(a.remainingDistance(), 1);
    ASSERT_TRUE(a.SetDestination({-20, 0, -20}));
    world.Run(50, kFrame);
    EXPECT_GT(a.velocity().magnitude(), 1);
}

TEST_F(NavTest, AnAgentInTheWaterIsNotOnTheMeshUntilWarpedAshore) {
    ASSERT_TRUE(Bake());
    NavMeshAgent& a = Agent({15, -2, 15});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({0, 0, 0}));
    world.Run(10, kFrame);
    EXPECT_EQ(a.transform().position(), (Vector3{15, -2, 15}));
    EXPECT_TRUE(a.Warp({-20, 0, -20}));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.Warp({15, -2, 15}));
    EXPECT_FALSE(a.isOnNavMesh());
    // Moved ashore by game code, it is on the mesh again.
    a.transform().SetPosition({-20, 0, 20});
    world.Step(kFrame);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.SetDestination({-25, 0, 20}));
}

TEST_P(NavWalkTest, NothingMovesWhilePausedAndStoppedAgentsStandStill) {
    ASSERT_TRUE(Bake());
    NavMeshAgent& a = Agent({-20, 0, -20});
    ExpectMode(a);
    ASSERT_TRUE(a.SetDestination({20, 0, -20}));
    world.Run(20, kFrame);
    const Vector3 walking = a.transform().position();
    EXPECT_GT(walking.x, -19.9f);
    world.time().SetTimeScale(0);
    world.Run(50, kFrame);
    EXPECT_EQ(a.transform().position(), walking);
    world.time().SetTimeScale(1);
    a.SetIsStopped(true);
    world.Run(50, kFrame);
    EXPECT_EQ(a.transform().position(), walking);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 30.0f);
    a.SetIsStopped(false);
    world.Run(20, kFrame);
    EXPECT_GT(a.transform().position().x, walking.x + 0.5f);
}

// An agent that the focus leaves behind goes out of the crowd and on along its path, moving in
// one frame of every group count, and in half as many at twice the distance; when the focus
// comes back it is in the crowd again, still walking to the same destination.
TEST_F(NavTest, AgentsLeaveTheCrowdFarFromTheFocusAndComeBackOnTheirWay) {
    ASSERT_TRUE(Bake());
    GameObject& focus = world.CreateObject("focus");
    focus.tag = "Focus";
    focus.transform().SetPosition({-20, 0, -20});
    // Far beyond 35 m, in 4 groups up to 70 m, 8 up to 140 m.
    nav.SetDetail({.focusTag = "Focus", .nearDistance = 30, .farMargin = 5, .farGroups = 4});
    NavMeshAgent& a = Agent({-20, 0, -20});
    NavMeshAgent& standing = Agent({20, 0, 22});
    NavMeshAgent& farther = Agent({28, 0, -28});
    ASSERT_TRUE(a.SetDestination({20, 0, -20}));
    ASSERT_TRUE(farther.SetDestination({28, 0, -15}));
    world.Run(20, kFrame);
    EXPECT_EQ(nav.nearAgentCount(), 1);
    EXPECT_EQ(nav.farAgentCount(), 2);
    const float nearSpeed = a.velocity().magnitude();
    EXPECT_GT(nearSpeed, 1);

    focus.transform().SetPosition({-28, 0, 28});  // a 49 to 68 m away, farther 71 to 79 m
    world.Step(kFrame);
    EXPECT_EQ(nav.farAgentCount(), 3);
    int moved = 0, movedFarther = 0;
    Vector3 prev = a.transform().position(), prevFarther = farther.transform().position();
    const Vector3 still = standing.transform().position();
    for (int i = 0; i < 40; ++i) {
        world.Step(kFrame);
        moved += a.transform().position() != prev;
        movedFarther += farther.transform().position() != prevFarther;
        prev = a.transform().position();
        prevFarther = farther.transform().position();
    }
    EXPECT_EQ(moved, 10);
    EXPECT_EQ(movedFarther, 5);
    EXPECT_EQ(standing.transform().position(), still);
    EXPECT_NEAR(a.velocity().magnitude(), nearSpeed, 0.5f);
    EXPECT_TRUE(a.hasPath());
    const float left = a.remainingDistance();
    EXPECT_NEAR(left, Vector3::Distance(a.transform().position(), {20, 0, -20}), 0.5f);

    focus.transform().SetPosition(a.transform().position());
    world.Step(kFrame);
    EXPECT_EQ(nav.nearAgentCount(), 1);
    EXPECT_EQ(nav.farAgentCount(), 2);
    world.Run(10, kFrame);
    EXPECT_LT(a.remainingDistance(), left);
    world.Run(800, kFrame);
    EXPECT_LT(Vector3::Distance(a.transform().position(), {20, 0, -20}), 0.5f);
    EXPECT_LT(Vector3::Distance(farther.transform().position(), {28, 0, -15}), 0.5f);
}

// Per-frame readers of far agents skip the frames in which the revision stays the same: then
// nothing the agent reports may change, and every change of it must be seen.
TEST_F(NavTest, AnAgentsRevisionChangesWheneverWhatItReportsMay) {
    ASSERT_TRUE(Bake());
    GameObject& focus = world.CreateObject("focus");
    focus.tag = "Focus";
    focus.transform().SetPosition({-28, 0, 28});
    nav.SetDetail({.focusTag = "Focus", .nearDistance = 30, .farMargin = 5, .farGroups = 4});
    NavMeshAgent& near = Agent({-25, 0, 25});
    NavMeshAgent& far = Agent({-20, 0, -20});
    ASSERT_TRUE(near.SetDestination({-10, 0, 25}));
    ASSERT_TRUE(far.SetDestination({20, 0, -20}));
    world.Run(4, kFrame);
    ASSERT_EQ(nav.nearAgentCount(), 1);
    ASSERT_EQ(nav.farAgentCount(), 1);

    struct Report {
        Vector3 position, velocity;
        float remaining;
        bool pending, stopped;
        bool operator==(const Report&) const = default;
    };
    auto report = [](const NavMeshAgent& a) {
        return Report{a.nextPosition(), a.velocity(), a.remainingDistance(), a.pathPending(),
                      a.isStopped()};
    };
    int farTurns = 0;
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t nearBefore = near.revision(), farBefore = far.revision();
        const Report farReport = report(far);
        world.Step(kFrame);
        EXPECT_NE(near.revision(), nearBefore) << "the crowd steps a near agent every frame";
        if (far.revision() == farBefore)
            EXPECT_EQ(report(far), farReport) << "frame " << i;
        else
            ++farTurns;
    }
    EXPECT_EQ(farTurns, 10);  // one turn in four frames
    EXPECT_GT(far.remainingDistance(), 1);

    // Every call that changes the agent changes it too, between turns as well.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"SetIsStopped", [&] { far.SetIsStopped(true); }},
        {"SetIsStopped back", [&] { far.SetIsStopped(false); }},
        {"SetSpeed", [&] { far.SetSpeed(5); }},
        {"SetDestination",
         [&] {
             far.SetDestination({20, 0, -10});
         }},
        {"ResetPath", [&] { far.ResetPath(); }},
        {"Warp",
         [&] {
             far.Warp({-22, 0, -20});
         }},
        {"moved by game code",
         [&] {
             far.transform().SetPosition({-24, 0, -20});
             world.Step(kFrame);
         }},
        {"disabled", [&] { far.SetEnabled(false); }},
    };
    for (const auto& [name, call] : calls) {
        const std::uint64_t before = far.revision();
        call();
        EXPECT_NE(far.revision(), before) << name;
    }
}

TEST_F(NavTest, AgentsKeepWorkingAcrossARebakeAndManyAgents) {
    ASSERT_TRUE(Bake());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i)  // more than the crowd's first capacity
        agents.push_back(&Agent({-25.0f + (i % 15) * 1.5f, 0, -25.0f + (i / 15) * 1.5f}));
    for (auto* a : agents)
        EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(Bake());
    NavMeshAgent& edge = *agents.back();  // on the crowd's open corner
    ASSERT_TRUE(edge.isOnNavMesh());
    ASSERT_TRUE(edge.SetDestination({20, 0, -11.5f}));
    world.Run(200, kFrame);
    EXPECT_GT(edge.transform().position().x, 5.0f);
    world.Destroy(agents[5]->gameObject());
    world.Run(2, kFrame);
    nav.Clear();
    EXPECT_FALSE(agents[0]->isOnNavMesh());
}

}  // namespace

// The tile cache: a second bake of the same ground reads the file and gives the same mesh; a
// damaged file, or other ground, is baked anew and the file replaced.
TEST_F(NavTest, TheTileCacheGivesTheSameMeshAndIsRebakedWhenItDoesNotMatch) {
    std::string folder = (std::filesystem::temp_directory_path() / "qnav-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/navmesh.cache";
    nav.SetCacheFolder(folder);
    auto walk = [&] {
        NavMeshHit hit;
        EXPECT_TRUE(nav.SamplePosition({20, 0, -20}, hit, 2, NavMesh::AllAreas));
        return std::make_tuple(nav.tileCount(), nav.polygonCount(), hit.position.x, hit.position.y,
                               hit.position.z);
    };
    ASSERT_TRUE(Bake());
    EXPECT_FALSE(nav.lastBakeFromCache());
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto fresh = walk();

    ASSERT_TRUE(Bake());
    EXPECT_TRUE(nav.lastBakeFromCache());
    EXPECT_EQ(walk(), fresh);
    NavMeshAgent& a = Agent({-20, 0, 20});
    a.SetDestination({20, 0, -20});
    world.Run(1500, kFrame);
    EXPECT_LT(Vector3::Distance(a.transform().position(), {20, 0, -20}), 0.5f);

    // One byte changed in the middle of the tiles: the checksum fails, the mesh is baked.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        const auto size = static_cast<std::streamoff>(f.tellg());
        f.seekp(size / 2);
        char c = 0;
        f.seekg(size / 2);
        f.get(c);
        f.seekp(size / 2);
        f.put(static_cast<char>(c ^ 0x5a));
    }
    ASSERT_TRUE(Bake());
    EXPECT_FALSE(nav.lastBakeFromCache());
    EXPECT_EQ(walk(), fresh);
    ASSERT_TRUE(Bake());
    EXPECT_TRUE(nav.lastBakeFromCache());

    // Other ground (area 3 instead of 0) does not take the file of the first.
    ASSERT_TRUE(Bake(3));
    EXPECT_FALSE(nav.lastBakeFromCache());
    std::filesystem::remove_all(folder);
}

namespace {

// A navigation cache file in its parts (magic, version and key; the tiles), written back with
// a checksum that matches, so that a test can make tiles that lie.
struct CacheFile {
    std::vector<std::uint8_t> head;
    std::vector<std::vector<std::uint8_t>> tiles;

    static std::uint64_t Checksum(const std::vector<std::uint8_t>& b) {
        return Engine::CacheChecksum(b.data(), b.size());
    }
    static CacheFile Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
        CacheFile f;
        f.head.assign(b.begin(), b.begin() + 20);
        std::uint32_t count = 0;
        std::memcpy(&count, b.data() + 20, 4);
        std::size_t at = 24;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t size = 0;
            std::memcpy(&size, b.data() + at, 4);
            f.tiles.emplace_back(b.begin() + at + 4, b.begin() + at + 4 + size);
            at += 4 + size;
        }
        return f;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b = head;
        auto put = [&b](std::uint32_t v) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
            b.insert(b.end(), p, p + 4);
        };
        put(static_cast<std::uint32_t>(tiles.size()));
        for (const auto& t : tiles) {
            put(static_cast<std::uint32_t>(t.size()));
            b.insert(b.end(), t.begin(), t.end());
        }
        const std::uint64_t sum = Checksum(b);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&sum);
        b.insert(b.end(), p, p + 8);
        return b;
    }
    void Write(const std::string& path) const {
        const auto b = Bytes();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The first tile that holds polygons, its header and its first polygon.
    std::vector<std::uint8_t>& Tile() {
        for (auto& t : tiles)
            if (!t.empty()) return t;
        throw std::runtime_error("no tile");
    }
    dtMeshHeader Header() {
        dtMeshHeader h;
        std::memcpy(&h, Tile().data(), sizeof h);
        return h;
    }
    void SetHeader(const dtMeshHeader& h) { std::memcpy(Tile().data(), &h, sizeof h); }
    std::size_t PolyOffset() {
        const auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
        return align4(sizeof(dtMeshHeader)) + align4(12 * std::size_t(Header().vertCount));
    }
    dtPoly Poly() {
        dtPoly p;
        std::memcpy(&p, Tile().data() + PolyOffset(), sizeof p);
        return p;
    }
    void SetPoly(const dtPoly& p) { std::memcpy(Tile().data() + PolyOffset(), &p, sizeof p); }
};

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// A cache whose version, key and checksum match but whose tiles lie is damaged: it never
// reaches Detour, it is kept aside as it was, and the mesh is baked and the file written anew.
TEST_F(NavTest, ACacheWhoseTilesLieIsKeptAsideAndBakedAnew) {
    std::string folder = (std::filesystem::temp_directory_path() / "qnav-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/navmesh.cache";
    nav.SetCacheFolder(folder);
    ASSERT_TRUE(Bake());
    const int polygons = nav.polygonCount();
    const CacheFile good = CacheFile::Read(file);
    ASSERT_EQ(good.Bytes(), FileBytes(file)) << "the test reads the layout the game writes";

    struct Case {
        const char* what;
        std::function<void(CacheFile&)> lie;
    } cases[] = {
        {"more polygons than the bytes hold",
         [](CacheFile& f) {
             auto h = f.Header();
             h.polyCount += 64;
             f.SetHeader(h);
         }},
        {"more vertices than the bytes hold",
         [](CacheFile& f) {
             auto h = f.Header();
             h.vertCount += 100000;
             f.SetHeader(h);
         }},
        {"more links than the bytes hold",
         [](CacheFile& f) {
             auto h = f.Header();
             h.maxLinkCount = 0x7fffffff;
             f.SetHeader(h);
         }},
        {"a tile shorter than Detour's header", [](CacheFile& f) { f.Tile().resize(16); }},
        {"an area beyond the 16 area bits",
         [](CacheFile& f) {
             auto p = f.Poly();
             p.setArea(40);
             f.SetPoly(p);
         }},
        {"a neighbour beyond the tile's polygons",
         [](CacheFile& f) {
             auto p = f.Poly();
             p.neis[0] = 0x7fff;
             f.SetPoly(p);
         }},
        {"a corner beyond the tile's vertices",
         [](CacheFile& f) {
             auto p = f.Poly();
             p.verts[1] = 0xffff;
             f.SetPoly(p);
         }},
        {"empty tiles only",
         [](CacheFile& f) {
             for (auto& t : f.tiles)
                 t.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheFile lying = good;
        c.lie(lying);
        lying.Write(file);
        const std::vector<std::uint8_t> written = FileBytes(file);
        world.log().ClearEntries();
        ASSERT_TRUE(Bake());
        EXPECT_FALSE(nav.lastBakeFromCache());
        EXPECT_EQ(nav.polygonCount(), polygons);
        EXPECT_TRUE(world.log().Contains("navigation cache " + file + " is damaged"));
        EXPECT_EQ(FileBytes(file + ".unreadable.1"), written) << "kept aside as it was";
        EXPECT_EQ(FileBytes(file), good.Bytes()) << "written anew";
        NavMeshHit hit;
        EXPECT_TRUE(nav.SamplePosition({20, 0, -20}, hit, 2, NavMesh::AllAreas));
        EXPECT_EQ(hit.mask, 1);
    }
    // The shipped file is never moved: a lying one is logged and passed over, and the folder
    // gets a file of its own.
    CacheFile lying = good;
    auto h = lying.Header();
    h.polyCount += 64;
    lying.SetHeader(h);
    const std::string shipped = folder + "/shipped.cache";
    lying.Write(shipped);
    std::filesystem::remove(file);
    nav.SetShippedCache(shipped);
    world.log().ClearEntries();
    ASSERT_TRUE(Bake());
    EXPECT_FALSE(nav.lastBakeFromCache());
    EXPECT_TRUE(world.log().Contains("shipped navigation cache"));
    EXPECT_EQ(FileBytes(shipped), lying.Bytes());
    EXPECT_FALSE(std::filesystem::exists(shipped + ".unreadable.1"));
    EXPECT_EQ(FileBytes(file), good.Bytes());
    std::filesystem::remove_all(folder);
}

// A damaged cache that cannot be moved aside (a read-only folder) is the only copy: the mesh is
// baked, but the file is not written over.
TEST_F(NavTest, ADamagedCacheThatCannotBeKeptAsideIsNotWrittenOver) {
    std::string folder = (std::filesystem::temp_directory_path() / "qnav-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/navmesh.cache";
    nav.SetCacheFolder(folder);
    ASSERT_TRUE(Bake());
    CacheFile lying = CacheFile::Read(file);
    auto h = lying.Header();
    h.vertCount += 100000;
    lying.SetHeader(h);
    lying.Write(file);
    // Only the move aside fails; the cache's own write would go through.
    SetFileFaultHook([](FileStep step, const std::string& path) {
        return step == FileStep::Rename && path.ends_with(".unreadable.1") ? EROFS : 0;
    });
    const bool baked = Bake();
    SetFileFaultHook({});
    EXPECT_TRUE(baked);
    EXPECT_FALSE(nav.lastBakeFromCache());
    EXPECT_TRUE(world.log().Contains("could not be kept aside"));
    EXPECT_EQ(FileBytes(file), lying.Bytes());
    std::filesystem::remove_all(folder);
}

// The game ships the file of its own ground: a first start reads it, other ground bakes.
TEST_F(NavTest, TheShippedCacheIsReadWhenTheFolderHasNoFileThatMatches) {
    std::string made = (std::filesystem::temp_directory_path() / "qnav-XXXXXX").string();
    std::string folder = (std::filesystem::temp_directory_path() / "qnav-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(made.data()));
    ASSERT_TRUE(::mkdtemp(folder.data()));
    nav.SetCacheFolder(made);
    ASSERT_TRUE(Bake());
    const int polygons = nav.polygonCount();
    const std::string shipped = made + "/shipped.cache";
    std::filesystem::rename(made + "/navmesh.cache", shipped);

    nav.SetCacheFolder(folder);
    nav.SetShippedCache(shipped);
    ASSERT_TRUE(Bake());
    EXPECT_TRUE(nav.lastBakeFromCache());
    EXPECT_EQ(nav.polygonCount(), polygons);
    // Other ground passes the shipped file over and keeps its own in the folder...
    ASSERT_TRUE(Bake(3));
    EXPECT_FALSE(nav.lastBakeFromCache());
    EXPECT_TRUE(std::filesystem::exists(folder + "/navmesh.cache"));
    ASSERT_TRUE(Bake(3));
    EXPECT_TRUE(nav.lastBakeFromCache());
    // ...and the shipped ground still finds the shipped file beside it.
    ASSERT_TRUE(Bake());
    EXPECT_TRUE(nav.lastBakeFromCache());
    EXPECT_EQ(nav.polygonCount(), polygons);
    // A damaged shipped file is baked past.
    { std::ofstream(shipped, std::ios::binary | std::ios::trunc) << "QNAVMESH broken"; }
    ASSERT_TRUE(Bake());
    EXPECT_FALSE(nav.lastBakeFromCache());
    EXPECT_EQ(nav.polygonCount(), polygons);
    std::filesystem::remove_all(made);
    std::filesystem::remove_all(folder);
}
