// A full game frame of the wildlife in the default world: every animal deciding, the agents
// moving in the crowd, the spawners and the item controller ticking, trigger contacts, with 100,
// 1,000, 10,000 and 30,000 animals of the shipped species spread over the map; and the cost of
// setting those animals up (taking them from the pools, their Starts and first paths). The
// frame benchmarks also report the resident memory the crowd added, per animal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/pool/ObjectPool.h"
#include "items/ItemController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "wildlife/Bot.h"
#include "wildlife/BotController.h"

// Frames of the 10,000-animal benchmark (more for a profile: -DBENCH_ITERS=300); the
// 30,000-animal one runs a third of them.
#ifndef BENCH_ITERS
#define BENCH_ITERS 30
#endif

namespace {

using Engine::Vector3;

// Resident memory of this process, kilobytes (0 where /proc is not there).
double ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * 4096 / 1024;
}

std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::filesystem::path(QUILLOMB_SOURCE_DIR) / "content";
}

struct Scene {
    Engine::World world{3};
    Quillomb::Content::WorldInfo info;

    Quillomb::Content::WildlifeConfig config;
    std::shared_ptr<Quillomb::Content::WildlifeContent> content;
    Quillomb::Game::BotController* spawner = nullptr;

    /// Resident memory the crowd added (its copies, their Starts and first paths), KB.
    double crowdKb = 0;

    /// `exact`: without the agents' level of detail, every agent in the crowd at full rate.
    explicit Scene(int animals, bool exact = false) {
        Build(animals);
        if (exact) world.Service<Engine::NavMesh>().SetDetail({});
        const double before = ResidentKb();
        Spawn(animals);
        crowdKb = ResidentKb() - before;
    }
    Scene() = default;

    // The world, the player and the spawners, without the crowd.
    void Build(int animals) {
        info =
            Quillomb::Content::BuildWorld(world, Quillomb::Content::LoadWorldConfig(ContentDir()));
        world.CreateObject("GameState").AddComponent<Quillomb::Game::GameState>();
        auto& player = world.CreateObject("Player");
        player.tag = "Player";
        player.transform().SetPosition(info.startPoint);
        // The player's vitals on a controller that stands still; invincible, so it stays.
        player.AddComponent<Engine::Animal>();
        player.AddComponent<Quillomb::Game::Player>().SetInvincible(true);
        config = Quillomb::Content::LoadWildlifeConfig(ContentDir());
        content = Quillomb::Content::MakeWildlifeContent(world, config);
        auto built = Quillomb::Content::BuildWildlife(world, *content, {});
        // One more spawner that holds the crowd: at its limit, it only counts and measures.
        auto& holder = world.CreateObject("Crowd");
        holder.SetActive(false);
        spawner = &holder.AddComponent<Quillomb::Game::BotController>();
        spawner->botNames = {config.species[0].name};
        spawner->maxObjectCount = animals;
        spawner->spawnTime = 0.5f;
        spawner->spawnDestroyRadius = 100000;
        holder.SetActive(true);
    }

    // The crowd spread over the map, then `frames` frames: its Starts and first paths.
    void Spawn(int animals, int frames = 30) {
        auto& pool = world.Service<Engine::ObjectPool>();
        Engine::Random random(17);
        const auto& d = *info.data;
        const float sx = (d.columns - 1) * d.cellSize.x, sz = (d.rows - 1) * d.cellSize.y;
        for (int i = 0; i < animals;) {
            const float x = d.origin.x + random.Range(0.02f, 0.98f) * sx;
            const float z = d.origin.z + random.Range(0.02f, 0.98f) * sz;
            if (info.IsWater(x, z)) continue;
            const auto& species =
                config.species[static_cast<std::size_t>(i) % config.species.size()];
            Vector3 at{x, info.HeightAt(x, z), z};
            Engine::GameObject* go = pool.Acquire(species.name, at, {});
            auto* bot = go->GetComponent<Quillomb::Game::Bot>();
            bot->spawner = spawner;
            spawner->spawnedObjects.emplace_back(bot);
            if (auto* agent = go->GetComponent<Engine::NavMeshAgent>()) agent->Warp(at);
            ++i;
        }
        // Warm up: Starts, first paths.
        for (int i = 0; i < frames; ++i)
            world.Step(1.0 / 60);
    }
};

void BM_WildlifeFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.world.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["animals"] = static_cast<double>(state.range(0));
    // Agents the crowd drives exactly (near the player) and coarsely (far from it).
    auto& nav = scene.world.Service<Engine::NavMesh>();
    state.counters["near"] = nav.nearAgentCount();
    state.counters["far"] = nav.farAgentCount();
    state.counters["KB_per_animal"] = scene.crowdKb / static_cast<double>(state.range(0));
}
// A fixed number of frames after the same warm-up, so that every run (and every build) times
// the same stretch of the animals' lives.
BENCHMARK(BM_WildlifeFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WildlifeFrame)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(BENCH_ITERS);
BENCHMARK(BM_WildlifeFrame)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::max(BENCH_ITERS / 3, 1));

// The same frame with every agent exact (the crowd at full rate with obstacle avoidance, as
// before the level of detail): what the level of detail saves.
void BM_WildlifeFrameExact(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        scene.world.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["animals"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WildlifeFrameExact)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

// Setting up the crowd: pools, Awake/OnEnable, and the first frame with every Start. Grows
// linearly when nothing in a Start scans every object.
void BM_SetupAnimals(benchmark::State& state) {
    const int animals = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        scene->Build(animals);
        state.ResumeTiming();
        scene->Spawn(animals, 1);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["animals"] = static_cast<double>(animals);
}
BENCHMARK(BM_SetupAnimals)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
