// Cost of one frame of the engine core: updates, routine waits and structural change.

#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

// Load for both benchmarks: one update per frame plus a routine that mostly waits. At steps of
// 0.016 s the wait ends about every 32 frames.
class Ticker : public Engine::Behaviour {
  public:
    int ticks = 0;

  protected:
    void Start() override { StartRoutine(Loop()); }
    void Update() override { ++ticks; }

  private:
    Engine::Routine Loop() {
        for (;;) {
            co_await Engine::WaitForSeconds{0.5f};
            ++ticks;
        }
    }
};

void BM_FrameWithComponents(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < state.range(0); ++i)
        world.CreateObject("bot").AddComponent<Ticker>();
    // The first step, which starts the routines, stays outside the timed loop.
    world.Step(0.016);
    for (auto _ : state)
        world.Step(0.016);
    // Counts one item per component and frame, so rates compare across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

// Each round copies a parent and child, destroys the copy and steps once.
void BM_InstantiateAndDestroy(benchmark::State& state) {
    Engine::World world;
    auto& tmpl = world.CreateTemplate("boar");
    tmpl.AddComponent<Ticker>();
    world.CreateObject("child", &tmpl.transform()).AddComponent<Ticker>();
    for (auto _ : state) {
        auto& copy = world.Instantiate(tmpl);
        world.Destroy(copy);
        world.Step(0.016);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace
