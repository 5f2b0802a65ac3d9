/*
 * Files renderers into ground columns and hands a camera the ones in columns it may see. Add gives
 * a renderer a slot in the entry table, links it to its transform and files it; Remove takes all
 * of that back. Columns, the waiting list and the per-transform chains hold slot numbers, so a
 * slot must stay the same while its renderer is in the grid. Refresh follows moved transforms to
 * their slots and refiles them. Query only reads, so it works with the columns as the last Refresh
 * left them.
 */
#include "engine/render/RenderGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"

namespace Engine {

RenderGrid::RenderGrid(World& world, float cellSize)
    : world_(world), cellSize_(std::max(cellSize, 1.0f)) {}

std::int64_t RenderGrid::KeyOf(Vector3 p) const {
    // floor keeps x = -5 and x = 5 in different columns, where truncation would put both in 0.
    // With cells of 32, x = -5 and z = 70 give cx = -1 and cz = 2. The mask below keeps the sign
    // bits of a negative cz out of the upper half, which holds cx.
    const auto cx = static_cast<std::int64_t>(std::floor(p.x / cellSize_));
    const auto cz = static_cast<std::int64_t>(std::floor(p.z / cellSize_));
    return (cx << 32) ^ (cz & 0xffffffff);
}

bool RenderGrid::Contains(const Renderer& renderer) const {
    const int slot = renderer.gridSlot_;
    // The back pointer is compared too, so a slot number within range is not enough to count as
    // filed.
    return slot >= 0 && static_cast<std::size_t>(slot) < entries_.size() &&
           entries_[static_cast<std::size_t>(slot)].renderer == &renderer;
}

void RenderGrid::Add(Renderer& renderer) {
    if (Contains(renderer)) return;
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Transform& t = renderer.transform();
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    e = Entry{&renderer, &t, -1, 0, false, true};
    // The transform's entries are chained from the one its slot names.
    if (t.spatialOwner() == this)
        e.next = t.spatialSlot();
    else
        t.AddSpatialWatch(1);
    // The newest entry becomes the head of the transform's chain and the old head its next, so
    // only the first renderer on a transform adds a watch.
    t.SetSpatialOwner(this, slot);
    renderer.gridSlot_ = slot;
    ++live_;
    File(slot);
}

void RenderGrid::Remove(Renderer& renderer) {
    if (!Contains(renderer)) return;
    const int slot = renderer.gridSlot_;
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    Unfile(slot);
    Transform& t = *e.transform;
    if (t.spatialOwner() == this) {
        // With a chain 7, 4, 2, removing 7 makes the transform name 4, while removing 4 links 7 to
        // 2. The watch is given back when the last entry goes.
        if (t.spatialSlot() == slot) {
            if (e.next >= 0) {
                t.SetSpatialOwner(this, e.next);
            } else {
                t.SetSpatialOwner(nullptr);
                t.AddSpatialWatch(-1);
            }
        } else {
            for (int s = t.spatialSlot(); s >= 0; s = entries_[static_cast<std::size_t>(s)].next)
                if (entries_[static_cast<std::size_t>(s)].next == slot) {
                    entries_[static_cast<std::size_t>(s)].next = e.next;
                    break;
                }
        }
    }
    e = Entry{};
    renderer.gridSlot_ = -1;
    free_.push_back(slot);
    --live_;
}

void RenderGrid::File(int slot) {
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    Vector3 center;
    float radius = 0;
    if (!e.renderer->WorldSphere(center, radius)) {
        unfiled_.push_back(slot);
        e.filed = false;
        return;
    }
    e.cell = KeyOf(center);
    e.filed = true;
    auto [it, fresh] = cells_.try_emplace(e.cell);
    Cell& c = it->second;
    // The first sphere sets the bounds outright: merged with the zero defaults, a centre at y = 50
    // would stretch the column down to 0.
    if (fresh || c.entries.empty()) {
        c.minY = c.maxY = center.y;
        c.maxRadius = radius;
    } else {
        c.minY = std::min(c.minY, center.y);
        c.maxY = std::max(c.maxY, center.y);
        c.maxRadius = std::max(c.maxRadius, radius);
    }
    c.entries.push_back(slot);
}

void RenderGrid::Unfile(int slot) {
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (!e.filed) {
        std::erase(unfiled_, slot);
        return;
    }
    auto it = cells_.find(e.cell);
    if (it != cells_.end()) {
        auto& list = it->second.entries;
        auto pos = std::find(list.begin(), list.end(), slot);
        if (pos != list.end()) {
            *pos = list.back();
            list.pop_back();
        }
        // The bounds of a cell only grow while it holds something; an empty one goes.
        if (list.empty()) cells_.erase(it);
    }
    e.filed = false;
}

void RenderGrid::Refile(int slot) {
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    Vector3 center;
    float radius = 0;
    // Most moves stay in their column: its bounds grow to take the new sphere.
    if (e.filed && e.renderer->WorldSphere(center, radius) && KeyOf(center) == e.cell) {
        Cell& c = cells_[e.cell];
        c.minY = std::min(c.minY, center.y);
        c.maxY = std::max(c.maxY, center.y);
        c.maxRadius = std::max(c.maxRadius, radius);
        return;
    }
    Unfile(slot);
    File(slot);
}

void RenderGrid::Refresh() {
    world_.TakeSpatiallyMoved(moved_);
    // The changed transforms, and below them those with renderers filed here.
    std::vector<Transform*>& stack = stack_;
    for (Transform* moved : moved_) {
        stack.assign(1, moved);
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->spatialOwner() == this)
                for (int s = t->spatialSlot(); s >= 0;
                     s = entries_[static_cast<std::size_t>(s)].next)
                    Refile(s);
            for (Transform* c : t->children())
                if (c->spatialWatchCount() > 0) stack.push_back(c);
        }
    }
    // Renderers without a sphere when filed: one may have got its mesh since.
    if (!unfiled_.empty()) {
        std::vector<int> waiting;
        // File puts a renderer that still has no sphere back on unfiled_, so the loop must walk a
        // list of its own.
        waiting.swap(unfiled_);
        for (int s : waiting)
            File(s);
    }
}

void RenderGrid::Query(const CameraView& camera, std::vector<Renderer*>& out) const {
    for (const auto& [key, cell] : cells_) {
        const auto cx = static_cast<float>(key >> 32);
        const auto cz = static_cast<float>(static_cast<std::int32_t>(key & 0xffffffff));
        const float half = cellSize_ * 0.5f;
        const Vector3 center{(cx + 0.5f) * cellSize_, (cell.minY + cell.maxY) * 0.5f,
                             (cz + 0.5f) * cellSize_};
        const float halfY = (cell.maxY - cell.minY) * 0.5f;
        // The filed centres lie within the column's box, so half its diagonal plus the largest
        // radius encloses their spheres. Cells of 32 with all centres at one height and a largest
        // radius of 3 give sqrt(512) + 3, about 25.6.
        const float radius = std::sqrt(2 * half * half + halfY * halfY) + cell.maxRadius;
        // The column may hold any layer; each renderer is tested on its own after.
        if (!camera.SeesAnyLayer(center, radius)) continue;
        for (int s : cell.entries)
            out.push_back(entries_[static_cast<std::size_t>(s)].renderer);
    }
    for (int s : unfiled_)
        out.push_back(entries_[static_cast<std::size_t>(s)].renderer);
}

}  // namespace Engine
