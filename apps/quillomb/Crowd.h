#pragma once
// Tools for measuring the game with many animals: `play --crowd N` and `play --stats`.

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/World.h"

namespace Quillomb::App {

/// Places `count` more wild animals of the game scene's spawners' species (taken in turn) on
/// dry ground within `radius` metres of the player, handed to those spawners like their own.
/// Returns how many were placed (fewer when the scene has no spawner, player or terrain).
int PlaceCrowd(Engine::World& world, int count, float radius = 60);

/// Times each frame's update and render time (wall time on the main thread; the render time also
/// without the backend's calls, the engine's own part) and counts its draws and triangles, and
/// prints the median and 95th percentile of each.
class FrameStatsRecorder {
  public:
    explicit FrameStatsRecorder(Engine::World& world);
    ~FrameStatsRecorder();
    FrameStatsRecorder(const FrameStatsRecorder&) = delete;
    FrameStatsRecorder& operator=(const FrameStatsRecorder&) = delete;

    void Print(std::ostream& out) const;

  private:
    struct Frame {
        double updateMs = 0, renderMs = 0, engineRenderMs = 0;
        int draws = 0;
        long long triangles = 0;
    };
    Engine::World& world_;
    std::vector<int> hooks_;
    std::chrono::steady_clock::time_point frameStart_, renderStart_;
    std::vector<Frame> frames_;
};

}  // namespace Quillomb::App
