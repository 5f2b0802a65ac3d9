/*
 * Converts meshes between their file form and the in-memory Mesh. Decoding checks the header
 * first, then compares the file's length with the one its counts imply, and only after that reads
 * the arrays in a single forward pass. That comparison is what allows the reads to go without
 * bounds checks of their own. Encoding writes the arrays in the same order, with flags telling
 * which optional ones are present.
 */
#include "engine/assets/MeshFile.h"

#include <cmath>
#include <cstring>

#include "engine/assets/LittleEndian.h"

namespace Engine {

namespace {

// Five four-byte fields: magic, version, vertex count, index count and flags.
constexpr std::size_t kMeshHeader = 20;
// The index limit equals 1,048,576 triangles. Both limits also keep the size computed in
// DecodeMesh small, at most about 44 MiB.
constexpr std::uint32_t kMaxVertices = 1u << 20, kMaxIndices = 3u << 20;
constexpr std::uint32_t kHasNormals = 1, kHasUvs = 2;

// Copies the bits instead of casting the pointer, which would break the aliasing rules and might
// read at an unaligned address.
float ReadFloat(const std::uint8_t* p) {
    const std::uint32_t bits = ReadLe32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLe32(out, bits);
}

}  // namespace

std::shared_ptr<Mesh> DecodeMesh(std::string name, std::span<const std::uint8_t> bytes,
                                 std::string& error) {
    if (bytes.size() < kMeshHeader || std::memcmp(bytes.data(), "QMSH", 4) != 0) {
        error = "not a mesh file";
        return nullptr;
    }
    if (const std::uint32_t version = ReadLe32(bytes.data() + 4); version != 1) {
        error = "unsupported mesh version " + std::to_string(version);
        return nullptr;
    }
    const std::uint32_t vertices = ReadLe32(bytes.data() + 8);
    const std::uint32_t indices = ReadLe32(bytes.data() + 12);
    const std::uint32_t flags = ReadLe32(bytes.data() + 16);
    if (vertices == 0 || vertices > kMaxVertices) {
        error = "bad vertex count " + std::to_string(vertices);
        return nullptr;
    }
    if (indices == 0 || indices > kMaxIndices || indices % 3 != 0) {
        error = "bad index count " + std::to_string(indices);
        return nullptr;
    }
    // A flag this reader does not know could stand for data it cannot place, so it is refused
    // rather than ignored.
    if (flags & ~(kHasNormals | kHasUvs)) {
        error = "unknown flags " + std::to_string(flags);
        return nullptr;
    }
    const std::size_t floatsPerVertex =
        3 + ((flags & kHasNormals) ? 3 : 0) + ((flags & kHasUvs) ? 2 : 0);
    // Floats and indices both take 4 bytes. Three vertices with normals and texture coordinates (8
    // floats each) and three indices give 20 + (3 * 8 + 3) * 4 = 128 bytes.
    const std::size_t expected =
        kMeshHeader + (static_cast<std::size_t>(vertices) * floatsPerVertex + indices) * 4;
    if (bytes.size() != expected) {
        error = "size " + std::to_string(bytes.size()) + " does not match the counts (" +
                std::to_string(expected) + " bytes)";
        return nullptr;
    }
    const std::uint8_t* p = bytes.data() + kMeshHeader;
    // Moves the shared cursor `p`, so the arrays must be read in file order.
    auto next = [&p] {
        const float f = ReadFloat(p);
        p += 4;
        return f;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    bool finite = true;
    auto vec3 = [&] {
        // Braces guarantee left-to-right evaluation, so x, y and z take consecutive floats; as
        // ordinary function arguments their order would be unspecified.
        const Vector3 v{next(), next(), next()};
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        return v;
    };
    mesh->positions.resize(vertices);
    for (Vector3& v : mesh->positions)
        v = vec3();
    if (flags & kHasNormals) {
        mesh->normals.resize(vertices);
        for (Vector3& v : mesh->normals)
            v = vec3();
    }
    if (flags & kHasUvs) {
        mesh->uvs.resize(vertices);
        for (Vector2& v : mesh->uvs) {
            v = {next(), next()};
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        }
    }
    // One flag gathers the result over all the floats, so a single NaN or infinity anywhere
    // rejects the whole mesh.
    if (!finite) {
        error = "a number is not finite";
        return nullptr;
    }
    mesh->indices.resize(indices);
    for (std::uint32_t& i : mesh->indices) {
        i = ReadLe32(p);
        p += 4;
        // With 3 vertices the valid indices are 0 to 2. Code that looks up positions by index can
        // rely on this.
        if (i >= vertices) {
            error = "index " + std::to_string(i) + " is not below the vertex count";
            return nullptr;
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

// The checks come before `out` is cleared, so a refused mesh leaves it untouched.
bool EncodeMesh(const Mesh& mesh, std::vector<std::uint8_t>& out, std::string& error) {
    if (!mesh.IsValid() || mesh.positions.empty() || mesh.indices.empty() ||
        mesh.positions.size() > kMaxVertices || mesh.indices.size() > kMaxIndices) {
        error = "mesh '" + mesh.name + "' does not fit the mesh file format";
        return false;
    }
    // Derived from the same emptiness that decides whether the loops below write anything, so
    // flags and data agree.
    const std::uint32_t flags =
        (mesh.normals.empty() ? 0 : kHasNormals) | (mesh.uvs.empty() ? 0 : kHasUvs);
    out.clear();
    out.insert(out.end(), {'Q', 'M', 'S', 'H'});
    PutLe32(out, 1);
    PutLe32(out, static_cast<std::uint32_t>(mesh.positions.size()));
    PutLe32(out, static_cast<std::uint32_t>(mesh.indices.size()));
    PutLe32(out, flags);
    for (const Vector3& v : mesh.positions)
        for (float f : {v.x, v.y, v.z})
            PutFloat(out, f);
    for (const Vector3& v : mesh.normals)
        for (float f : {v.x, v.y, v.z})
            PutFloat(out, f);
    for (const Vector2& v : mesh.uvs)
        for (float f : {v.x, v.y})
            PutFloat(out, f);
    for (std::uint32_t i : mesh.indices)
        PutLe32(out, i);
    return true;
}

}  // namespace Engine
