// The assembled default world: nav bake, downward rays, nearest-walkable-point queries and
// crowds of agents stepped per frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/World.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/random/Random.h"
#include "engine/render/MeshShapes.h"

namespace {

using Engine::Vector3;
using Quillomb::Content::WorldConfig;
using Quillomb::Content::WorldInfo;

// The environment variable wins over the source tree, whose path is fixed at compile time. Neither
// folder is checked here, so a wrong one shows only when the configuration is loaded.
std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::filesystem::path(QUILLOMB_SOURCE_DIR) / "content";
}

// Loaded on the first call and kept for the whole process, so later benchmarks share one
// configuration without reading the file again.
const WorldConfig& Config() {
    static const WorldConfig config = Quillomb::Content::LoadWorldConfig(ContentDir());
    return config;
}

// A world of the default seed, built once per process.
struct Built {
    Engine::World world{5};
    WorldInfo info;
    Built() { info = Quillomb::Content::BuildWorld(world, Config()); }
};
// Built on first use, so a run filtered to other benchmarks does not pay for this world. Its users
// share one changing object: whatever a benchmark adds to it must be gone before the next one
// starts.
Built& Shared() {
    static Built built;
    return built;
}

// Deterministic points spread over the map.
std::vector<Vector3> Points(const WorldInfo& info, int n, bool dryOnly) {
    // The fixed seed gives each run the same points, which keeps timings comparable.
    Engine::Random random(99);
    std::vector<Vector3> out;
    const auto& d = *info.data;
    // A row of samples has one gap fewer than samples: 25 columns of 1 m cells span 24 m.
    const float sx = (d.columns - 1) * d.cellSize.x, sz = (d.rows - 1) * d.cellSize.y;
    while (static_cast<int>(out.size()) < n) {
        // The factors 0.02 and 0.98 leave a margin of 2% of the map's size at each edge.
        const float x = d.origin.x + random.Range(0.02f, 0.98f) * sx;
        const float z = d.origin.z + random.Range(0.02f, 0.98f) * sz;
        // A rejected draw does not count towards n, so the loop goes on until enough points lie at
        // least 1 above the water level. On a map without such ground it would not end.
        if (dryOnly && d.HeightAt(x, z) < d.waterLevel() + 1) continue;
        out.push_back({x, d.HeightAt(x, z), z});
    }
    return out;
}

void BM_NavBakeDefaultWorld(benchmark::State& state) {
    const WorldConfig& config = Config();
    // Terrain and input geometry are prepared once, outside the timed loop, so that the bake alone
    // is measured.
    const Engine::TerrainData data = Engine::GenerateTerrain(config.terrain);
    Engine::NavMeshGeometry geometry;
    data.AddToNavGeometry(geometry, config.navInputStep);
    Engine::NavMeshBuildSettings settings = config.nav;
    settings.threads = static_cast<int>(state.range(0));
    Engine::World world;
    auto& nav = world.Service<Engine::NavMesh>();
    for (auto _ : state)
        benchmark::DoNotOptimize(nav.Bake(geometry, settings));
    state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
    state.counters["polygons"] = nav.polygonCount();
    // This is the time of the last bake, not an average over the iterations.
    state.counters["bake_s"] = nav.lastBakeSeconds();
}
// 0 = every core, 1 = one core.
BENCHMARK(BM_NavBakeDefaultWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The start of a play: the default seed's terrain, and its ground mesh at full resolution (what
// the game scene's look draws near the player, here over the whole map).
void BM_GenerateTerrain(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::GenerateTerrain(Config().terrain).heights.data());
}
// Process CPU time adds up the work of all threads, while wall time decides how many iterations
// run. Without the first, work on other threads would be missing from the CPU column.
BENCHMARK(BM_GenerateTerrain)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_TerrainGroundMesh(benchmark::State& state) {
    const Engine::TerrainData data = Engine::GenerateTerrain(Config().terrain);
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::Shapes::TerrainGround(data, 1).get());
}
BENCHMARK(BM_TerrainGroundMesh)->Unit(benchmark::kMillisecond);

void BM_BuildDefaultWorld(benchmark::State& state) {
    for (auto _ : state) {
        // The world lives inside the loop, so its destruction at the end of each iteration is
        // timed along with the building.
        Engine::World world;
        WorldInfo info = Quillomb::Content::BuildWorld(world, Config());
        state.counters["bake_s"] = info.navBakeSeconds;
        benchmark::DoNotOptimize(info.navBaked);
    }
}
BENCHMARK(BM_BuildDefaultWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownwardRays(benchmark::State& state) {
    Built& b = Shared();
    auto& physics = b.world.Service<Engine::Physics>();
    const auto points = Points(b.info, 4096, false);
    const int mask = state.range(0) ? b.info.groundMask | b.info.waterMask : b.info.groundMask;
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        // Masking with 4095 wraps the index only because 4096 is a power of two: ray 4096 uses
        // point 0 again. Change the number of points and the mask together.
        const Vector3& p = points[i++ & 4095];
        // The ray starts at height 60 and is 200 long, so it reaches down to -140.
        hits += physics.Raycast({p.x, 60, p.z}, {0, -1, 0}, 200, mask).has_value();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["rays_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(hits);
}
// 0: ground only; 1: ground and water.
BENCHMARK(BM_DownwardRays)->Arg(0)->Arg(1);

void BM_NearestWalkablePoint(benchmark::State& state) {
    Built& b = Shared();
    auto& nav = b.world.Service<Engine::NavMesh>();
    const auto points = Points(b.info, 4096, false);
    const float radius = static_cast<float>(state.range(0));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        Engine::NavMeshHit hit;
        const Vector3& p = points[i++ & 4095];
        found += nav.SamplePosition(p, hit, radius, Engine::NavMesh::AllAreas);
    }
    state.counters["queries_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Each successful query added 1, so this is the share of queries that found a point, from 0 to
    // 1.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NearestWalkablePoint)->Arg(2)->Arg(10)->Arg(50);

// One frame of a crowd of n agents over the default world, each wandering to a point 20 m
// away (the bots' wander range) and given a new one on arrival.
void BM_Crowd(benchmark::State& state) {
    Built& b = Shared();
    Engine::World& world = b.world;
    const int n = static_cast<int>(state.range(0));
    // Dry points only, so that agents do not start in the water.
    const auto starts = Points(b.info, n, true);
    std::vector<Engine::GameObject*> objects;
    std::vector<Engine::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& go = world.CreateObject("agent");
        go.transform().SetPosition(starts[i]);
        auto& a = go.AddComponent<Engine::NavMeshAgent>();
        a.SetSpeed(4);
        a.SetStoppingDistance(1);
        objects.push_back(&go);
        agents.push_back(&a);
    }
    Engine::Random random(17);
    auto wander = [&](Engine::NavMeshAgent& a) {
        // Normalizing puts the target on the circle of radius 20 rather than somewhere inside it.
        // The height stays the agent's own, so on a slope the target can lie above or below the
        // ground.
        const Engine::Vector2 d = random.insideUnitCircle().normalized() * 20;
        a.SetDestination(a.transform().position() + Vector3{d.x, 0, d.y});
    };
    // One frame runs before the agents are asked whether they stand on the mesh and get their
    // first destinations.
    world.Step(1.0 / 60);
    int onMesh = 0;
    for (auto* a : agents) {
        onMesh += a->isOnNavMesh();
        wander(*a);
    }
    // The frame that follows the first destinations of the whole crowd is kept out of the timing.
    world.Step(1.0 / 60);
    for (auto _ : state) {
        world.Step(1.0 / 60);
        // Choosing new destinations is not timed, but the work they cause in the next frame is.
        // The pending test below keeps an agent from being sent elsewhere before its last request
        // is answered.
        state.PauseTiming();
        for (auto* a : agents)
            if (a->isOnNavMesh() && !a->pathPending() && a->remainingDistance() <= 1) wander(*a);
        state.ResumeTiming();
    }
    state.counters["on_mesh"] = onMesh;
    // The world is shared and this function runs once for each crowd size, and possibly again
    // while the library settles the iteration count. Agents left behind would add to the next
    // crowd. The last frame lets the world process the removals.
    for (auto* go : objects)
        world.Destroy(*go);
    world.Step(1.0 / 60);
}
BENCHMARK(BM_Crowd)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
