#pragma once

// Readers of the two binary art formats of Debian's 0ad-data package: PMD meshes (version 4)
// and PSA animations (version 1). Both read from bytes into plain structs; every count is checked
// against the bytes that are there, and a short, lying or otherwise broken file throws
// Art::FormatError with a message that names what is wrong. Nothing here draws or converts: the
// content tools build on these structs.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Art {

/// A file that is not what its header claims: short, a count larger than the bytes, an index out
/// of range, a wrong magic or version.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

/// A rotation quaternion as stored: x, y, z, w.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

/// A bone's placement: in a mesh its rest pose in model space, in an animation one key.
struct BonePose {
    Vec3 translation;
    Quat rotation;
};

/// Bone index meaning "no bone" in a vertex's influences or a prop point's parent.
inline constexpr std::uint8_t kNoBone = 255;

struct PmdVertex {
    Vec3 position;  // model space, bind pose
    Vec3 normal;
    std::vector<std::array<float, 2>> uvs;  // one (u, v) per UV set of the mesh
    std::array<std::uint8_t, 4> bones{kNoBone, kNoBone, kNoBone, kNoBone};
    std::array<float, 4> weights{};
};

struct PmdFace {
    std::array<std::uint16_t, 3> indices{};
};

struct PropPoint {
    std::string name;  // e.g. "head", "root"
    Vec3 translation;  // relative to the bone (or the model when bone is kNoBone)
    Quat rotation;
    std::uint8_t bone = kNoBone;
};

struct PmdMesh {
    std::uint32_t uvSetCount = 0;
    std::vector<PmdVertex> vertices;
    std::vector<PmdFace> faces;
    std::vector<BonePose> restPoses;  // one per bone, model space
    std::vector<PropPoint> propPoints;
};

struct PsaAnimation {
    std::string name;
    float frameLengthMs = 0;
    std::uint32_t boneCount = 0;
    std::uint32_t frameCount = 0;
    std::vector<BonePose> keys;  // frameCount x boneCount, frame-major

    /// The key of one bone in one frame (frame < frameCount, bone < boneCount).
    const BonePose& Key(std::uint32_t frame, std::uint32_t bone) const {
        return keys[static_cast<std::size_t>(frame) * boneCount + bone];
    }
};

/// Reads a version-4 PMD mesh. Throws FormatError.
PmdMesh ReadPmd(std::span<const std::uint8_t> bytes);

/// Reads a version-1 PSA animation. Throws FormatError.
PsaAnimation ReadPsa(std::span<const std::uint8_t> bytes);

/// The whole file's bytes. Throws FormatError when the file cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace Art
