#include "engine/render/RenderGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"

namespace Engine {

RenderGrid::RenderGrid(float cellSize) : cellSize_(std::max(cellSize, 1.0f)) {}

std::int64_t RenderGrid::KeyOf(Vector3 p) const {
    const auto cx = static_cast<std::int64_t>(std::floor(p.x / cellSize_));
    const auto cz = static_cast<std::int64_t>(std::floor(p.z / cellSize_));
    return (cx << 32) ^ (cz & 0xffffffff);
}

bool RenderGrid::Contains(const Renderer& renderer) const {
    const int slot = renderer.gridSlot_;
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
    // The transform's entries are chained from the one its listener slot names.
    if (t.listener() == this) e.next = t.listenerSlot();
    t.SetListener(this, slot);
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
    if (t.listener() == this) {
        if (t.listenerSlot() == slot) {
            if (e.next >= 0)
                t.SetListener(this, e.next);
            else {
                t.SetListener(nullptr);
                std::erase(moved_, &t);
            }
        } else {
            for (int s = t.listenerSlot(); s >= 0; s = entries_[static_cast<std::size_t>(s)].next)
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

void RenderGrid::TransformMoved(Transform& transform) {
    moved_.push_back(&transform);
}

void RenderGrid::Refresh() {
    // A renderer may be refiled below while its transform is listed again by the read that
    // refiling makes; take the list first.
    std::vector<Transform*> moved;
    moved.swap(moved_);
    for (Transform* t : moved) {
        if (t->listener() != this) continue;
        for (int s = t->listenerSlot(); s >= 0; s = entries_[static_cast<std::size_t>(s)].next) {
            Unfile(s);
            File(s);
        }
    }
    // Renderers without a sphere when filed: one may have got its mesh since.
    if (!unfiled_.empty()) {
        std::vector<int> waiting;
        waiting.swap(unfiled_);
        for (int s : waiting)
            File(s);
    }
    if (moved_.capacity() < moved.capacity()) {
        moved.clear();
        moved_.swap(moved);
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
