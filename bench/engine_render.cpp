// The engine's render work for a crowd: visibility and the camera pass (what the backend is
// handed) for 1,000 and 10,000 walking "animals" of eight parts each spread over a map of
// 1.2 x 1.2 km, seen by one camera in the middle; the headless backend draws nothing, so this is
// the CPU the engine spends before the driver.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"

namespace {

using Engine::Vector3;

struct Crowd {
    Engine::World world{5};
    std::vector<Engine::Transform*> roots;

    explicit Crowd(int animals) {
        auto& cam = world.CreateObject("Camera");
        auto& camera = cam.AddComponent<Engine::Camera>();
        camera.farClipPlane = 400;
        cam.transform().SetPosition({0, 3, 0});
        // Shared meshes per kind of part, as a template's copies share them.
        const Engine::Color c{0.6f, 0.5f, 0.4f, 1};
        const Engine::MeshPtr parts[4] = {
            Engine::Shapes::Box({0.8f, 0.6f, 1.4f}, c), Engine::Shapes::Sphere(0.3f, c),
            Engine::Shapes::Capsule(0.08f, 0.6f, c), Engine::Shapes::Box({0.6f, 0.08f, 0.05f}, c)};
        Engine::Random random(3);
        for (int i = 0; i < animals; ++i) {
            auto& root = world.CreateObject("Animal");
            root.transform().SetPosition(
                {random.Range(-600.0f, 600.0f), 0, random.Range(-600.0f, 600.0f)});
            auto& body = world.CreateObject("Body", &root.transform());
            body.transform().SetLocalPosition({0, 0.8f, 0});
            body.AddComponent<Engine::MeshRenderer>().mesh = parts[0];
            auto& head = world.CreateObject("Head", &body.transform());
            head.transform().SetLocalPosition({0, 0.3f, 0.8f});
            head.AddComponent<Engine::MeshRenderer>().mesh = parts[1];
            for (int leg = 0; leg < 4; ++leg) {
                auto& l = world.CreateObject("Leg", &body.transform());
                l.transform().SetLocalPosition(
                    {leg % 2 ? 0.3f : -0.3f, -0.4f, leg < 2 ? 0.5f : -0.5f});
                l.AddComponent<Engine::MeshRenderer>().mesh = parts[2];
            }
            // A health bar's back and fill.
            for (int bar = 0; bar < 2; ++bar) {
                auto& b = world.CreateObject("Bar", &root.transform());
                b.transform().SetLocalPosition({0, 1.8f, 0});
                b.AddComponent<Engine::MeshRenderer>().mesh = parts[3];
            }
            roots.push_back(&root.transform());
        }
        world.Step(1.0 / 60);
    }

    // Everything walks a little, as a herd does.
    void Walk(int frame) {
        const float step = 0.02f * std::sin(static_cast<float>(frame) * 0.1f);
        for (Engine::Transform* t : roots)
            t->Translate({step, 0, step});
    }
};

void BM_RenderCrowd(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    auto& rendering = crowd.world.Service<Engine::Rendering>();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Walk(frame++);
        state.ResumeTiming();
        rendering.RenderFrame();
    }
    state.counters["animals"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RenderCrowd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
