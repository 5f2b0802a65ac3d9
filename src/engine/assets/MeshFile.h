#pragma once
// Static meshes in the game's own file format (bundle entries of kind Mesh), little-endian:
//
//   offset  size  field
//   0       4     magic "QMSH"
//   4       4     format version, 1
//   8       4     vertex count V (1..1,048,576)
//   12      4     index count I (a multiple of 3, 3..3,145,728)
//   16      4     flags: bit 0 normals, bit 1 texture coordinates; other bits zero
//   20      ...   V x 3 f32 positions (metres), then with bit 0 V x 3 f32 unit normals, then
//                 with bit 1 V x 2 f32 texture coordinates (v = 0 at the texture's top row),
//                 then I u32 indices (each below V), three per triangle
//   The file ends right after the last index. Every number is finite.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace Engine {

/// Reads a mesh named `name` from untrusted `bytes`; nullptr with `error` for anything that is
/// not a well-formed mesh file. Never reads outside `bytes`. The mesh has its bounds.
std::shared_ptr<Mesh> DecodeMesh(std::string name, std::span<const std::uint8_t> bytes,
                                 std::string& error);

/// The file of `mesh` (positions, normals and texture coordinates when it has them, indices);
/// false with `error` when the mesh does not fit the format.
bool EncodeMesh(const Mesh& mesh, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace Engine
