#pragma once
// The terrain of the scene as a component: the generated data (heights, water level, props,
// start point) for whoever needs to sample the ground without a ray: spawners, the renderer,
// the map. The object also carries the TerrainCollider built from the same grid (the world
// builder adds both). Find it with world.FindObjectOfType<Engine::Terrain>().

#include <memory>

#include "engine/core/Component.h"
#include "engine/terrain/TerrainGenerator.h"

namespace Engine {

class Terrain : public Component {
  public:
    /// Shares `data` (copies of the component share it too).
    void SetData(std::shared_ptr<const TerrainData> data) { data_ = std::move(data); }
    /// The generated terrain, or nullptr before SetData. The pointer may be kept.
    const std::shared_ptr<const TerrainData>& data() const { return data_; }

    /// Ground height (world y, metres) under world (x, z); 0 without data.
    float SampleHeight(float x, float z) const { return data_ ? data_->HeightAt(x, z) : 0; }
    /// True where the ground under (x, z) lies below the water level.
    bool IsWater(float x, float z) const { return data_ && data_->IsWater(x, z); }
    /// The water level, world y in metres (minus infinity without data: nothing is water).
    float waterLevel() const { return data_ ? data_->waterLevel() : -1e30f; }
    /// The player's start point on dry ground (origin without data).
    Vector3 startPoint() const { return data_ ? data_->startPoint : Vector3{}; }

  private:
    std::shared_ptr<const TerrainData> data_;
};

}  // namespace Engine
