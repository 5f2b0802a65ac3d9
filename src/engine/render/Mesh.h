#pragma once
// Triangle meshes: positions, normals and colours per vertex, triangles as index triples, and
// blend shapes (per-vertex offsets at full weight, 100). Meshes are shared read-only through
// MeshPtr; whoever builds one fills it and then hands it out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

/// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2; }
};

/// Offsets of every vertex of a mesh at weight 100.
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltas;
};

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    /// Metres, in the object's local space.
    std::vector<Vector3> positions;
    /// Unit normals, one per position.
    std::vector<Vector3> normals;
    /// One per position; white when absent.
    std::vector<Color> colors;
    /// Texture coordinates, one per position (v = 0 at the texture's top row); empty for meshes
    /// drawn without a texture.
    std::vector<Vector2> uvs;
    /// Triangles, three indices each.
    std::vector<std::uint32_t> indices;
    std::vector<BlendShape> blendShapes;
    /// Every part is a closed surface whose triangles wind counter-clockwise seen from
    /// outside: the backend leaves out the faces turned away from the camera.
    bool closed = false;
    /// Raised by whoever refills the arrays of a mesh already drawn (a particle system does every
    /// frame), so that a backend that keeps a copy uploads it again.
    std::uint64_t revision = 0;

    /// A number that no other mesh of this run carries (copies get their own). For caches.
    std::uint64_t id() const { return id_; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    /// The index of the blend shape called `shapeName`, or -1.
    int GetBlendShapeIndex(std::string_view shapeName) const;

    /// Bounds of the positions (computed by RecalculateBounds).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Normals of each triangle's plane written to its vertices (flat shading for meshes
    /// whose triangles share no vertex; shared vertices get the last triangle's normal).
    void RecalculateNormals();
    /// True when the arrays agree (normals, colours and texture coordinates empty or one per
    /// position, indices in range and a multiple of three, blend-shape deltas one per position).
    bool IsValid() const;

  private:
    std::uint64_t id_;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace Engine
