// The world-sized costs of physics and navigation: baking a 500 m terrain, downward rays over
// it, nearest-walkable-point queries and crowds of agents stepped per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace Engine;

// Four benchmarks share one synthetic terrain: a navigation bake, rays against a terrain collider,
// nearest-point queries and a stepped crowd. Heights supplies the same sine-based ground to the
// collider and, through Geometry, to the mesh, while each benchmark builds its own World.
// Positions come from integer remainders and not from a random source, so they repeat from run to
// run. Except in the bake, all the setup is done before the timed loop.
constexpr int kCells = 500;  // 1 m grid, 501 x 501 heights
constexpr float kWater = -1.0f;

std::vector<float> Heights() {
    std::vector<float> h((kCells + 1) * (kCells + 1));
    // Rows lie one after another with kCells + 1 heights each, so row 2, column 3 is index 2 * 501
    // + 3 = 1005. The amplitudes keep the heights between -4.5 and 4.5.
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c)
            h[r * (kCells + 1) + c] =
                3.0f * std::sin(c * 0.02f) * std::cos(r * 0.015f) + 1.5f * std::sin(r * 0.05f);
    return h;
}

NavMeshGeometry Geometry(const std::vector<float>& h) {
    NavMeshGeometry g;
    g.AddHeightField({0, 0, 0}, kCells + 1, kCells + 1, h, {1, 1});
    return g;
}

NavMeshBuildSettings Settings() {
    NavMeshBuildSettings s;
    s.waterLevel = kWater;
    return s;
}

void BM_BakeTerrain500m(benchmark::State& state) {
    const auto h = Heights();
    const auto g = Geometry(h);
    for (auto _ : state) {
        // A new World for each iteration means that no bake starts from an earlier result.
        // Creating and destroying it counts toward the time.
        World world;
        auto& nav = world.Service<NavMesh>();
        benchmark::DoNotOptimize(nav.Bake(g, Settings()));
        state.counters["tiles"] = nav.tileCount();
        state.counters["polys"] = nav.polygonCount();
    }
}
BENCHMARK(BM_BakeTerrain500m)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownwardRays(benchmark::State& state) {
    World world;
    GameObject& go = world.CreateObject("terrain");
    go.AddComponent<TerrainCollider>().SetHeights(kCells + 1, kCells + 1, Heights(), {1, 1});
    // Static props scattered over the terrain, as the world's trees and rocks.
    for (int i = 0; i < 2000; ++i) {
        GameObject& tree = world.CreateObject("tree");
        // The remainders keep the props inside the 500 m square: i = 14 gives x = 518 % 500 + 0.5
        // = 18.5 and z = 1274 % 500 + 0.5 = 274.5.
        tree.transform().SetPosition({(i * 37) % 500 + 0.5f, 2, (i * 91) % 500 + 0.5f});
        tree.AddComponent<CapsuleCollider>();
    }
    auto& physics = world.Service<Physics>();
    int i = 0;
    for (auto _ : state) {
        const float x = (i * 13) % 500 + 0.25f, z = (i * 29) % 500 + 0.25f;
        // From a height of 60, a ray of 200 m ends at -140, well below the lowest possible ground
        // at -4.5.
        benchmark::DoNotOptimize(physics.Raycast({x, 60, z}, {0, -1, 0}, 200));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownwardRays);

void BM_SamplePosition(benchmark::State& state) {
    World world;
    auto& nav = world.Service<NavMesh>();
    nav.Bake(Geometry(Heights()), Settings());
    int i = 0;
    NavMeshHit hit;
    for (auto _ : state) {
        const float x = (i * 13) % 500 + 0.25f, z = (i * 29) % 500 + 0.25f;
        benchmark::DoNotOptimize(nav.SamplePosition({x, 0, z}, hit, 20, NavMesh::AllAreas));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SamplePosition);

void BM_CrowdFrame(benchmark::State& state) {
    World world;
    auto& nav = world.Service<NavMesh>();
    nav.Bake(Geometry(Heights()), Settings());
    const int n = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject& go = world.CreateObject("bot");
        // Starts, like the destinations below, stay between 10 and 489, away from the edges of the
        // map.
        go.transform().SetPosition({(i * 37) % 480 + 10.0f, 0, (i * 53) % 480 + 10.0f});
        agents.push_back(&go.AddComponent<NavMeshAgent>());
    }
    for (int i = 0; i < n; ++i)
        agents[i]->SetDestination({(i * 71) % 480 + 10.0f, 0, (i * 17) % 480 + 10.0f});
    // Advances the simulation before timing, so the loop does not measure the crowd's first
    // moments.
    world.Run(5, 0.02);
    for (auto _ : state)
        world.Step(0.02);
    state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
