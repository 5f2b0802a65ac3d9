#pragma once
// The asset bundle container: a plain archive of named files, little-endian throughout.
//
//   offset  size  field
//   0       4     magic "QBDL"
//   4       4     format version, 1
//   8       4     entry count N
//   12      ...   N entries, back to back:
//                   2  name length L (1..1024)
//                   L  name, UTF-8, no NUL (unique within the bundle)
//                   1  kind: 1 = audio clip (a WAV or Ogg Vorbis file), 2 = texture (a PNG file),
//                      3 = mesh (a mesh file, MeshFile.h), 5 = skinned model, 6 = animation clip
//                      (anim/SkinnedModel.h)
//                   3  reserved, zero
//                   4  data size S
//                   S  data: the file's bytes
//   The file ends right after the last entry.
//
// This header is dependency-free so that the bundle builder (tools/) can use it alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

enum class BundleEntryKind : std::uint8_t {
    AudioClip = 1,
    Texture = 2,
    Mesh = 3,
    SkinnedModel = 5,
    AnimationClip = 6
};

struct BundleEntry {
    std::string name;
    BundleEntryKind kind = BundleEntryKind::AudioClip;
    std::size_t offset = 0;  // of the data, from the start of the bundle
    std::size_t size = 0;
};

struct BundleInput {
    std::string name;
    BundleEntryKind kind;
    std::vector<std::uint8_t> data;
};

/// Reads the table of contents of untrusted `bytes`. False with `error` set for anything that is
/// not a well-formed bundle; never reads outside `bytes`, and allocates at most one entry per
/// 11 bytes of input.
bool ParseBundle(std::span<const std::uint8_t> bytes, std::vector<BundleEntry>& entries,
                 std::string& error);

/// The bundle holding `inputs` in order. False with `error` for an empty, too long or duplicate
/// name, or data of 4 GiB or more.
bool WriteBundle(const std::vector<BundleInput>& inputs, std::vector<std::uint8_t>& out,
                 std::string& error);

}  // namespace Engine
