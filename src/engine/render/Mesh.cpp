/*
 * Gives each mesh its identity and derives the box, the flat normals and a consistency check from
 * its arrays. Nothing here runs by itself when an array changes, so code that refills positions
 * has to call the Recalculate methods afterwards. IsValid only reads, and it does not check the
 * bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {
std::uint64_t NextMeshId() {
    // Atomic, so meshes made on several threads still get different numbers; counting starts at 1.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      blendShapes(o.blendShapes),
      closed(o.closed),
      id_(NextMeshId()),
      bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    blendShapes = o.blendShapes;
    closed = o.closed;
    bounds_ = o.bounds_;
    // The contents changed, so the old number must go, or a cache keyed by id would go on serving
    // the old arrays.
    id_ = NextMeshId();
    return *this;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first point rather than zero keeps the origin out of the box: x from 2 to
    // 6 gives centre 4 and half size 2.
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::RecalculateNormals() {
    // Vertices that no usable triangle touches keep this upward normal.
    normals.assign(positions.size(), Vector3::up());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise triangles seen from the front face the viewer (left-handed space).
        Vector3 n =
            Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]).normalized();
        if (n.sqrMagnitude() == 0) continue;
        normals[a] = normals[b] = normals[c] = n;
    }
}

bool Mesh::IsValid() const {
    const std::size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
        if (i >= n) return false;
    for (const BlendShape& s : blendShapes)
        if (s.deltas.size() != n) return false;
    return true;
}

}  // namespace Engine
