/*
 * Puts a heavier load on the game and measures what each frame costs. PlaceCrowd scatters pooled
 * animals around the player, taking the species from the world's spawners. FrameStatsRecorder adds
 * a hook at the input phase to start a clock and one at the render phase to store the frame's
 * times and counts, which Print later condenses into medians and 95th percentiles. The hooks hold
 * the recorder's address, so it must not move while they are registered, and the world must
 * outlive it.
 */
#include "Crowd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <set>
#include <string>
#include "engine/render/Camera.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/pool/ObjectPool.h"
#include "engine/random/Random.h"
#include "engine/render/Rendering.h"
#include "engine/terrain/Terrain.h"
#include "wildlife/Bot.h"
#include "wildlife/BotController.h"

namespace Quillomb::App {

// Returns how many animals were placed, which is less than `count` when tries run out and 0 when
// the player, the terrain or the spawners are missing.
int PlaceCrowd(Engine::World& world, int count, float radius) {
    Engine::GameObject* player = world.FindWithTag("Player");
    const Engine::Terrain* terrain = world.FindObjectOfType<Engine::Terrain>();
    struct Kind {
        std::string name;
        Game::BotController* spawner;
    };
    std::vector<Kind> kinds;
    // A species listed by several spawners is kept once, with the first spawner that names it.
    for (Game::BotController* s : world.FindObjectsOfType<Game::BotController>())
        for (const std::string& name : s->botNames)
            if (std::none_of(kinds.begin(), kinds.end(),
                             [&](const Kind& k) { return k.name == name; }))
                kinds.push_back({name, s});
    if (!player || !terrain || kinds.empty() || count <= 0) return 0;
    auto& pool = world.Service<Engine::ObjectPool>();
    // The fixed seed makes repeated runs try the same sequence of places.
    Engine::Random random(23);
    const Engine::Vector3 start = player->transform().position();
    int placed = 0;
    // At most 50 tries per animal, so a start surrounded by water cannot loop forever. The square
    // root below spreads animals evenly by area instead of crowding the middle; its lower bound of
    // 0.01 keeps them a tenth of the radius away, 6 m for a radius of 60.
    for (int tries = 0; placed < count && tries < count * 50; ++tries) {
        // Uniform over the disc around the player, outside the first few metres.
        const float r = radius * std::sqrt(random.Range(0.01f, 1.0f));
        const float a = random.Range(0.0f, 6.2831853f);
        const float x = start.x + r * std::cos(a), z = start.z + r * std::sin(a);
        if (terrain->IsWater(x, z)) continue;
        // Counts by animals placed, not by tries, so a spot in the water does not cost a species
        // its turn.
        const Kind& kind = kinds[static_cast<std::size_t>(placed) % kinds.size()];
        const Engine::Vector3 at{x, terrain->SampleHeight(x, z), z};
        Engine::GameObject* go = pool.Acquire(kind.name, at, {});
        if (!go) continue;
        if (auto* bot = go->GetComponent<Game::Bot>()) {
            // Linked both ways, so the spawner's list includes this animal beside those already in
            // it.
            bot->spawner = kind.spawner;
            kind.spawner->spawnedObjects.emplace_back(bot);
        }
        if (auto* agent = go->GetComponent<Engine::NavMeshAgent>()) agent->Warp(at);
        ++placed;
    }
    return placed;
}

FrameStatsRecorder::FrameStatsRecorder(Engine::World& world) : world_(world) {
    hooks_.push_back(world_.AddFrameHook(
        Engine::FramePhase::Input, [this] { frameStart_ = std::chrono::steady_clock::now(); }));
    // Added after the render service's own hook, so it runs once the frame was drawn.
    world_.Service<Engine::Rendering>();
    hooks_.push_back(world_.AddFrameHook(Engine::FramePhase::Render, [this] {
        auto& rendering = world_.Service<Engine::Rendering>();
        const double total = std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - frameStart_)
                                 .count();
        Frame f;
        f.renderMs = rendering.lastFrameSeconds() * 1000;
        f.engineRenderMs = (rendering.lastFrameSeconds() - rendering.lastBackendSeconds()) * 1000;
        // With 16 ms in total and 10 ms of rendering, the update gets 6. The two times are
        // measured separately, so a small negative difference is cut to 0.
        f.updateMs = std::max(total - f.renderMs, 0.0);
        const Engine::FrameStats& s = rendering.backend().lastFrame;
        // -1 marks a frame that was not drawn, whose counts would be those of an earlier one.
        f.draws = rendering.drewLastFrame() ? s.draws : -1;
        f.triangles = s.triangles;
        frames_.push_back(f);
    }));
}

// Both hooks capture `this`, so they must be gone before the recorder is.
FrameStatsRecorder::~FrameStatsRecorder() {
    for (int id : hooks_)
        world_.RemoveFrameHook(id);
}

namespace {

// The value at fraction `q` (0..1) of the sorted values, nearest rank.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For 10 values the median has rank 5 and is values[4], with no averaging of the middle two;
    // the 95th percentile rounds 9.5 up to rank 10, the largest.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

}  // namespace

void FrameStatsRecorder::Print(std::ostream& out) const {
    // The first frames build the scene and upload what they draw: left out.
    const std::size_t skip = std::min<std::size_t>(frames_.size() / 10, 30);
    std::vector<double> update, render, engineRender, draws, triangles;
    for (std::size_t i = skip; i < frames_.size(); ++i) {
        update.push_back(frames_[i].updateMs);
        render.push_back(frames_[i].renderMs);
        engineRender.push_back(frames_[i].engineRenderMs);
        // Undrawn frames still count for the times above but not for draws and triangles, so these
        // lists can be shorter.
        if (frames_[i].draws < 0) continue;
        draws.push_back(frames_[i].draws);
        triangles.push_back(static_cast<double>(frames_[i].triangles));
    }
    auto line = [&](const char* what, const std::vector<double>& v, int digits) {
        out << what << ": median " << std::fixed << std::setprecision(digits) << Quantile(v, 0.5)
            << ", 95th percentile " << Quantile(v, 0.95) << "\n";
    };
    out << "frames counted: " << update.size() << " (after " << skip << ")\n";
    line("update ms", update, 2);
    line("render ms", render, 2);
    line("engine render ms (without the driver)", engineRender, 2);
    line("draws", draws, 0);
    line("triangles", triangles, 0);
    // std::fixed stays set on a stream until cleared and would change how the caller's later
    // numbers print.
    out.unsetf(std::ios::fixed);
}

}  // namespace Quillomb::App
