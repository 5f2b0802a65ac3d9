#pragma once
// Skinned models and their animation clips, as the animals bundle stores them, and the binary
// formats of both (written by the animal art tool, read by the game from untrusted bytes).
//
// A model is a triangle mesh whose vertices follow up to four bones each. Bones have no
// hierarchy: a bone's rest pose and every key of a clip are placements in the model's space,
// so a vertex is skinned by (bone's current placement) x (inverse of its rest placement). The
// model faces +z with y up, standing on y = 0, in the source's units (the game scales it to
// the animal's size). Each bone carries the part of the body it moves (`BoneRole`), which is
// what the body values and the hat go by.
//
// Model bytes, little-endian:
//   "QSKM", u32 version 1, u32 vertex count V, u32 index count I (a multiple of 3),
//   u32 bone count B (1..kMaxBones), V x (position 3 f32, normal 3 f32, uv 2 f32, 4 u8 bones,
//   4 u8 weights out of 255), I x u16 index, B x (u8 name length, name, u8 role, translation
//   3 f32, rotation 4 f32 x y z w), u8 head bone (255: none), hat anchor 3 f32 (model space).
// Clip bytes:
//   "QCLP", u32 version 1, u32 bone count B, u32 frame count F (>= 1), f32 frame seconds,
//   f32 stride (body lengths covered by one cycle; 0 for clips that stay in place),
//   F x B keys, frame-major: translation 3 f32, rotation 4 i16 (x y z w, out of 32767).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"

namespace Engine {

/// The part of the body a bone moves.
enum class BoneRole : std::uint8_t {
    Body = 0,
    Head = 1,
    Muzzle = 2,
    Ear = 3,
    Neck = 4,
    Tail = 5,
    LegFront = 6,
    LegBack = 7,
};
inline constexpr int kBoneRoleCount = 8;

/// Bones one model may have: what the vertex shader's bone array holds.
inline constexpr int kMaxBones = 64;

struct BonePose {
    Vector3 translation;
    Quaternion rotation;
};

struct SkinnedVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    std::array<std::uint8_t, 4> bones{};
    /// Out of 255; they sum to 255 (the writer makes them so).
    std::array<std::uint8_t, 4> weights{};
};

struct ModelBone {
    std::string name;
    BoneRole role = BoneRole::Body;
    BonePose rest;
};

class SkinnedModel {
  public:
    SkinnedModel();
    std::string name;
    std::vector<SkinnedVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<ModelBone> bones;
    /// The bone the head is on, or -1.
    int headBone = -1;
    /// Where a hat sits in the bind pose: the top of the head, model space.
    Vector3 hatAnchor;

    /// A number no other model of this run carries. For the renderer's caches.
    std::uint64_t id() const { return id_; }
    /// Bounds of the bind pose.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// The inverse of bone `i`'s rest placement.
    Matrix4 InverseRest(int i) const;

  private:
    std::uint64_t id_;
    Bounds bounds_;
};
using SkinnedModelPtr = std::shared_ptr<const SkinnedModel>;

class AnimationClip {
  public:
    std::string name;
    int boneCount = 0;
    int frameCount = 0;
    float frameSeconds = 1.0f / 30;
    /// Body lengths one cycle covers (walk and run); 0 for a clip that stays in place.
    float stride = 0;
    /// frameCount x boneCount, frame-major.
    std::vector<BonePose> keys;

    /// Seconds from the first frame to the last.
    float length() const { return frameSeconds * static_cast<float>(std::max(frameCount - 1, 0)); }
    const BonePose& Key(int frame, int bone) const {
        return keys[static_cast<std::size_t>(frame) * static_cast<std::size_t>(boneCount) +
                    static_cast<std::size_t>(bone)];
    }
    /// The pose at `seconds` into the clip, each bone interpolated between the two nearest
    /// frames (translations linearly, rotations along the shorter arc). Looping, the time wraps
    /// and the last frame runs on into the first; otherwise it holds the first or last frame.
    /// `out` gets boneCount poses.
    void Sample(float seconds, bool loop, std::vector<BonePose>& out) const;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

/// Blends two rotations (the shorter way, renormalised).
Quaternion Nlerp(Quaternion a, Quaternion b, float t);

/// Reads a model from untrusted bytes; false with `error` for anything malformed (every count
/// checked against the bytes, every index and bone in range).
bool ReadSkinnedModel(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::string& error);
std::vector<std::uint8_t> WriteSkinnedModel(const SkinnedModel& model);

/// Reads a clip from untrusted bytes; false with `error` for anything malformed.
bool ReadAnimationClip(std::span<const std::uint8_t> bytes, AnimationClip& out, std::string& error);
std::vector<std::uint8_t> WriteAnimationClip(const AnimationClip& clip);

}  // namespace Engine
