#pragma once
// The live renderers filed by where they are: a uniform grid of square columns on the ground
// plane (x, z), so that a camera looks only at the columns its view reaches instead of at every
// renderer of the scene.
//
// A renderer is filed while it is enabled on an active object (Renderer's OnEnable / OnDisable)
// by the centre of its bounding sphere. The grid watches the renderers' transforms
// (Transform::AddSpatialWatch): at the next Refresh it refiles the renderers at and below each
// transform that changed, and looks at nothing else. A renderer without a mesh yet (no sphere) is
// kept on a short list that Refresh looks at every time. Queries give every renderer whose column's
// bounds meet the view; the caller tests each renderer's own sphere (which may have changed with
// its mesh).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Engine {

class CameraView;
class World;
class Renderer;

class RenderGrid {
  public:
    explicit RenderGrid(World& world, float cellSize = 32);
    RenderGrid(const RenderGrid&) = delete;
    RenderGrid& operator=(const RenderGrid&) = delete;
    // The grid outlives the objects (the World ends them before its services), so no
    // transform is left naming it.
    ~RenderGrid() = default;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    bool Contains(const Renderer& renderer) const;
    std::size_t size() const { return live_; }

    /// Refiles the renderers that moved (or got a mesh) since the last call.
    void Refresh();
    /// Appends to `out` the renderers filed in the columns whose bounds `camera` may see
    /// (a sphere around each column's contents), and those not filed yet. Call Refresh first.
    void Query(const CameraView& camera, std::vector<Renderer*>& out) const;
    /// Columns that hold at least one renderer.
    std::size_t cellCount() const { return cells_.size(); }

  private:
    struct Entry {
        Renderer* renderer = nullptr;
        Transform* transform = nullptr;
        int next = -1;  // the next entry of the same transform, or -1
        std::int64_t cell = 0;
        bool filed = false;  // in a cell (else in unfiled_)
        bool live = false;
    };
    struct Cell {
        std::vector<int> entries;
        float minY = 0, maxY = 0, maxRadius = 0;
    };

    std::int64_t KeyOf(Vector3 p) const;
    void File(int slot);
    void Unfile(int slot);

    void Refile(int slot);

    World& world_;
    float cellSize_;
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::size_t live_ = 0;
    std::unordered_map<std::int64_t, Cell> cells_;
    std::vector<int> unfiled_;
    std::vector<Transform*> moved_, stack_;
};

}  // namespace Engine
