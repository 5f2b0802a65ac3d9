// The cost of particle effects: simulating and building the draw mesh of emitters full of
// particles, as a scene full of running animals and glowing quest givers has them.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rendering.h"

namespace {

using namespace Engine;

// `emitters` emitters in view of the camera, each holding `perEmitter` live particles; one frame
// of the world (simulation, the draw meshes and the headless draw) per iteration.
void BM_ParticleFrame(benchmark::State& state) {
    const int emitters = static_cast<int>(state.range(0));
    const int perEmitter = static_cast<int>(state.range(1));
    World world;
    world.Service<Application>().SetScreenSize(1280, 720);
    world.Service<Rendering>();
    GameObject& cam = world.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    auto material = std::make_shared<Material>("Dust");
    material->unlit = true;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < emitters; ++i) {
        GameObject& go = world.CreateObject("Emitter");
        go.transform().SetPosition({static_cast<float>(i % 10) - 5, 0, 10.0f + i / 10});
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.SetSharedMaterial(material);
        ps.maxParticles = perEmitter;
        ps.lifetime = 1e6f;  // they stay: the count holds for every frame measured
        ps.spread = 2;
        ps.gravity = {0, -1, 0};
        ps.drag = 0.5f;
        ps.Emit(perEmitter);
        systems.push_back(&ps);
    }
    for (auto _ : state)
        world.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * emitters * perEmitter);
}
BENCHMARK(BM_ParticleFrame)->Args({16, 40})->Args({100, 40})->Unit(benchmark::kMicrosecond);

}  // namespace
