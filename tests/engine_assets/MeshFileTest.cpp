/*
 * Builds a small quad, encodes it with EncodeMesh and checks what DecodeMesh makes of the bytes,
 * first as written and then spoilt in one place. The offsets used for the damage follow the file
 * layout: 32-bit fields at 0, 4, 8, 12 and 16, positions from byte 20 and indices at the very end.
 * A change of that layout must be carried into these tests. The last test takes the same bytes
 * through a bundle on disk and a World, whose log must name the mesh that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/MeshFile.h"
#include "engine/core/World.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A textured quad of two triangles.
Engine::Mesh Quad() {
    Engine::Mesh m;
    m.name = "quad";
    // Only the last vertex is raised, so the 0.5 expected as the top of the bounds can come from
    // nowhere else.
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0.5f, 1}};
    m.normals.assign(4, Engine::Vector3::up());
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

Bytes Encoded(const Engine::Mesh& m) {
    Bytes out;
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(Engine::EncodeMesh(m, out, error)) << error;
    return out;
}

// Overwrites four bytes in place, lowest byte first: 4 becomes 04 00 00 00. The caller must keep
// at + 4 within the buffer, as nothing is checked or grown here.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(MeshFile, AMeshReadsBackAsItWasWrittenWithItsBounds) {
    const Engine::Mesh quad = Quad();
    std::string error;
    auto back = Engine::DecodeMesh("quad", Encoded(quad), error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->name, "quad");
    ASSERT_EQ(back->positions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back->positions[i].y, quad.positions[i].y);
        EXPECT_EQ(back->uvs[i].x, quad.uvs[i].x);
        EXPECT_EQ(back->uvs[i].y, quad.uvs[i].y);
    }
    EXPECT_EQ(back->indices, quad.indices);
    EXPECT_FLOAT_EQ(back->bounds().max().y, 0.5f);

    // Without normals and texture coordinates the file is smaller and reads back without them.
    Engine::Mesh bare = quad;
    bare.normals.clear();
    bare.uvs.clear();
    auto plain = Engine::DecodeMesh("bare", Encoded(bare), error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_TRUE(plain->normals.empty());
    EXPECT_TRUE(plain->uvs.empty());
    EXPECT_LT(Encoded(bare).size(), Encoded(quad).size());
}

TEST(MeshFile, ABrokenFileIsRefusedWithItsReason) {
    const Bytes good = Encoded(Quad());
    // Each call damages a fresh copy, so a case carries exactly one changed field.
    auto with = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        Put32(b, at, v);
        return b;
    };
    Bytes nan = good;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Skips the 20 header bytes and the first vertex's x, so the NaN lands in its y.
    std::memcpy(nan.data() + 20 + 4, &notANumber, 4);
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes badIndex = good;
    Put32(badIndex, good.size() - 4, 4);  // the last index names a fifth vertex
    // The reason only has to occur somewhere in the error text. A vertex count of 5 is plausible
    // by itself and is caught by the file size, while 0xFFFFFFFF must be refused as a count.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a mesh file", with(0, 0x58585858)},
        {"not a mesh file", Bytes(good.begin(), good.begin() + 10)},
        {"unsupported mesh version", with(4, 2)},
        {"bad vertex count", with(8, 0)},
        {"bad vertex count", with(8, 0xFFFFFFFF)},
        {"bad index count", with(12, 5)},
        {"unknown flags", with(16, 4)},
        {"does not match the counts", truncated},
        {"does not match the counts", with(8, 5)},
        {"not finite", nan},
        {"not below the vertex count", badIndex},
    };
    for (const auto& [reason, bytes] : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_EQ(Engine::DecodeMesh("m", bytes, error), nullptr) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << reason << ": " << error;
    }
}

TEST(MeshFile, ABundleGivesItsMeshesByNameAndLogsABrokenOne) {
    Bytes broken = Encoded(Quad());
    // Byte 4 is the low byte of the version field, which gives the 9 expected in the log below.
    broken[4] = 9;
    std::vector<Engine::BundleInput> inputs = {
        {"quad", Engine::BundleEntryKind::Mesh, Encoded(Quad())},
        {"broken", Engine::BundleEntryKind::Mesh, broken},
    };
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(Engine::WriteBundle(inputs, bytes, error)) << error;
    // The stream that writes this path is a temporary: it is flushed and closed at the end of its
    // statement, before the bundle is loaded from the file.
    const std::string path = ::testing::TempDir() + "/mesh_file_test_world";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Engine::World world;
    auto loaded = world.Service<Engine::Assets>().LoadBundleFromFile(path);
    ASSERT_NE(loaded, nullptr);
    Engine::AssetBundle& bundle = *loaded;
    auto quad = bundle.LoadMesh("quad");
    ASSERT_NE(quad, nullptr);
    // Six indices, three to a triangle.
    EXPECT_EQ(quad->triangleCount(), 2);
    EXPECT_EQ(bundle.LoadTexture("quad"), nullptr);  // a mesh is no picture
    EXPECT_EQ(bundle.LoadMesh("broken"), nullptr);
    EXPECT_TRUE(world.log().Contains("mesh 'broken' skipped: unsupported mesh version 9"));
}

}  // namespace
