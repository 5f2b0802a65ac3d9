/*
 * Checks the world bundle from three sides: the shipped bytes against a fresh build, one mesh
 * through conversion and an encode and decode round trip, and the errors for bad input. The first
 * two tests only read the source tree, while the last builds a damaged folder of its own under the
 * test's temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WorldArt.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/MeshFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = QUILLOMB_SOURCE_DIR "/tools/art/sources/world";
const fs::path kShipped = QUILLOMB_SOURCE_DIR "/content/StreamingAssets/world";

TEST(WorldBundle, TheShippedBundleIsWhatTheToolMakesOfItsSources) {
    const std::vector<std::uint8_t> made = Art::BuildWorldBundle(kSources);
    const std::vector<std::uint8_t> shipped = Art::ReadFileBytes(kShipped);
    EXPECT_TRUE(made == shipped)
        << "content/StreamingAssets/world is stale: run tools/art/make_world_bundle.sh";
    // Every source file is named with its package path.
    std::ifstream list(kSources / "SOURCES.txt");
    std::string text((std::istreambuf_iterator<char>(list)), {});
    for (const auto& entry : fs::directory_iterator(kSources)) {
        const std::string name = entry.path().filename().string();
        if (name == "SOURCES.txt") continue;
        // The list must hold the file name, one space and then a path starting with "art/"; the
        // bare file name is not enough.
        EXPECT_NE(text.find(name + " art/"), std::string::npos) << name;
    }
}

TEST(WorldBundle, MeshesKeepTheirTrianglesAndTextureCoordinates) {
    const auto bytes = Art::ReadFileBytes(kSources / "tree_oak_a.pmd");
    const Art::PmdMesh pmd = Art::ReadPmd(bytes);
    const Engine::Mesh mesh = Art::MeshFromPmd(pmd, "tree_oak_a");
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertexCount(), static_cast<int>(pmd.vertices.size()));
    EXPECT_EQ(mesh.triangleCount(), static_cast<int>(pmd.faces.size()));
    EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
    // An oak stands upright on its foot: taller than wide, its lowest point near the ground.
    EXPECT_GT(mesh.bounds().size().y, mesh.bounds().size().x * 0.8f);
    EXPECT_NEAR(mesh.bounds().min().y, 0, 0.5f);
    std::vector<std::uint8_t> file;
    std::string error;
    ASSERT_TRUE(Engine::EncodeMesh(mesh, file, error)) << error;
    EXPECT_NE(Engine::DecodeMesh("tree", file, error), nullptr) << error;
}

TEST(WorldBundle, ABrokenSourceIsNamedInTheError) {
    const fs::path dir = fs::path(::testing::TempDir()) / "world_bundle_broken";
    // An earlier run may have left this folder behind, and copy_file throws when its target
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(kSources / "bush_a.pmd", dir / "bush_a.pmd");
    std::vector<std::uint8_t> bytes = Art::ReadFileBytes(kSources / "rock_a.pmd");
    bytes.resize(bytes.size() / 2);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the build reads the folder.
    std::ofstream(dir / "rock_a.pmd", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    try {
        Art::BuildWorldBundle(dir);
        // FAIL returns from the test, so the check of the absent folder below runs only when the
        // half file was refused.
        FAIL() << "a half file was packed";
    } catch (const Art::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("rock_a.pmd"), std::string::npos) << e.what();
    }
    // A folder that does not exist must also surface as FormatError, not as a bare filesystem
    // exception.
    EXPECT_THROW(Art::BuildWorldBundle(dir / "nothing"), Art::FormatError);
}

}  // namespace
