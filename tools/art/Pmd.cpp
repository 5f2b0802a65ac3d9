/*
 * Decodes little-endian PMD meshes and PSA animations from a byte span into plain structs, using
 * one cursor that only moves forward. Reads therefore have to follow the file's layout: magic,
 * version, payload size, then the payload, which the announced size cuts off. Record counts are
 * held against the bytes left before a vector is sized from them, so a huge count throws instead
 * of allocating. An index is checked once the count it refers to has been read, which for vertex
 * bones means a second pass.
 */
#include "Pmd.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Art {

namespace {

// A cursor over the bytes that throws instead of reading past the end.
class ByteReader {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, const char* format)
        : bytes_(bytes), format_(format) {}

    // The subtraction cannot wrap: reads call Need before advancing at_, and Payload keeps the
    // span at least at_ bytes long.
    std::size_t Left() const { return bytes_.size() - at_; }

    // Compares n with what is left rather than adding it to at_, so a very large n cannot overflow
    // the test.
    void Need(std::size_t n, const std::string& what) const {
        if (n > Left()) {
            Fail(what + " needs " + std::to_string(n) + " bytes, " + std::to_string(Left()) +
                 " left");
        }
    }

    // The reported byte is where the cursor stands now. A short read reports the start of the
    // value, but a value rejected after reading reports its end: a wrong version shows byte 8, not
    // 4.
    [[noreturn]] void Fail(const std::string& message) const {
        throw FormatError(std::string(format_) + ": " + message + " (at byte " +
                          std::to_string(at_) + ")");
    }

    std::uint8_t U8(const char* what) {
        Need(1, what);
        return bytes_[at_++];
    }
    std::uint16_t U16(const char* what) {
        Need(2, what);
        std::uint16_t v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    std::uint32_t U32(const char* what) {
        Need(4, what);
        // Each byte is widened to unsigned before shifting; promoted to int, one of 0x80 or more
        // would run into the sign bit at << 24.
        std::uint32_t v = static_cast<std::uint32_t>(bytes_[at_]) |
                          static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 |
                          static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return v;
    }
    float F32(const char* what) {
        std::uint32_t bits = U32(what);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Rejecting NaN here lets later tests be plain comparisons; a NaN frame length would slip
        // past "<= 0".
        if (!std::isfinite(f)) Fail(std::string(what) + " is not a finite number");
        return f;
    }
    Vec3 V3(const char* what) {
        Vec3 v;
        // Separate statements fix the read order, which function arguments would leave
        // unspecified.
        v.x = F32(what);
        v.y = F32(what);
        v.z = F32(what);
        return v;
    }
    Quat Q(const char* what) {
        Quat q;
        q.x = F32(what);
        q.y = F32(what);
        q.z = F32(what);
        q.w = F32(what);
        return q;
    }
    BonePose Pose(const char* what) {
        BonePose p;
        p.translation = V3(what);
        p.rotation = Q(what);
        return p;
    }
    std::string Text(const char* what) {
        // The string is a 32-bit length followed by that many bytes, without a terminator. The
        // length is checked before the string is built from it; zero gives an empty string.
        std::uint32_t length = U32(what);
        Need(length, what);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return s;
    }
    // Takes a four-letter literal; the array's fifth element is its terminator, which is not
    // compared.
    void Magic(const char (&magic)[5]) {
        Need(4, "the magic");
        if (std::memcmp(bytes_.data() + at_, magic, 4) != 0) {
            Fail(std::string("not a ") + format_ + " file (no \"" + magic + "\" at the start)");
        }
        at_ += 4;
    }
    // Checks that count records of size bytes each fit in what is left, before anything is
    // allocated for them.
    void NeedRecords(std::uint64_t count, std::size_t size, const std::string& what) const {
        // The 64-bit count keeps the product from wrapping: 4294967295 faces of 6 bytes come to
        // 25769803770, which then fails the comparison.
        if (count * size > Left()) {
            Fail(std::to_string(count) + " " + what + " need " + std::to_string(count * size) +
                 " bytes, " + std::to_string(Left()) + " left");
        }
    }
    // Narrows the reader to the payload the header announces; bytes after it are ignored.
    void Payload(std::uint32_t size) {
        if (size > Left()) {
            Fail("the header announces " + std::to_string(size) + " bytes, " +
                 std::to_string(Left()) + " follow");
        }
        // The size counts from the cursor, not from the start of the file: with at_ at 12 and a
        // size of 100, the span ends at byte 112.
        bytes_ = bytes_.first(at_ + size);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    const char* format_;
    std::size_t at_ = 0;
};

constexpr std::uint32_t kPmdVersion = 4;
constexpr std::uint32_t kPsaVersion = 1;
// position, normal, 4 bone indices, 4 weights; the UV sets come on top.
constexpr std::size_t kVertexFixedBytes = 6 * 4 + 4 + 4 * 4;
// Seven floats: three of translation and four of rotation.
constexpr std::size_t kPoseBytes = 7 * 4;

}  // namespace

PmdMesh ReadPmd(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "PMD");
    in.Magic("PSMD");
    std::uint32_t version = in.U32("the version");
    if (version != kPmdVersion) {
        in.Fail("version " + std::to_string(version) + " is not supported (only " +
                std::to_string(kPmdVersion) + ")");
    }
    in.Payload(in.U32("the size"));

    PmdMesh mesh;
    std::uint32_t vertexCount = in.U32("the vertex count");
    mesh.uvSetCount = in.U32("the UV set count");
    // With zero vertices the record check below would pass whatever the set count, so it needs its
    // own limit. The limit also keeps the 32-bit product 8u * uvSetCount small, at most 128.
    if (mesh.uvSetCount > 16) in.Fail(std::to_string(mesh.uvSetCount) + " UV sets");
    // Two floats per set: a mesh with two sets has 44 + 16 = 60 bytes per vertex.
    const std::size_t vertexBytes = kVertexFixedBytes + 8u * mesh.uvSetCount;
    in.NeedRecords(vertexCount, vertexBytes, "vertices");
    mesh.vertices.resize(vertexCount);
    for (PmdVertex& v : mesh.vertices) {
        v.position = in.V3("a vertex position");
        v.normal = in.V3("a vertex normal");
        v.uvs.resize(mesh.uvSetCount);
        for (auto& uv : v.uvs) {
            uv[0] = in.F32("a UV");
            uv[1] = in.F32("a UV");
        }
        // Only stored for now, because the bone count comes later in the file.
        for (auto& b : v.bones)
            b = in.U8("a bone index");
        // Weights are kept as read; nothing here normalises them or checks their sum.
        for (auto& w : v.weights)
            w = in.F32("a bone weight");
    }

    std::uint32_t faceCount = in.U32("the face count");
    in.NeedRecords(faceCount, 6, "faces");
    mesh.faces.resize(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (auto& index : mesh.faces[f].indices) {
            index = in.U16("a face index");
            if (index >= vertexCount) {
                in.Fail("face " + std::to_string(f) + " names vertex " + std::to_string(index) +
                        " of " + std::to_string(vertexCount));
            }
        }
    }

    std::uint32_t boneCount = in.U32("the bone count");
    // Stopping below kNoBone keeps a real bone's index from being mistaken for "no bone".
    if (boneCount >= kNoBone) in.Fail(std::to_string(boneCount) + " bones (at most 254)");
    in.NeedRecords(boneCount, kPoseBytes, "bones");
    mesh.restPoses.resize(boneCount);
    for (BonePose& pose : mesh.restPoses)
        pose = in.Pose("a rest pose");
    // Now that boneCount is known, the influences read earlier can be checked; kNoBone marks an
    // unused slot and passes.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        for (std::uint8_t b : mesh.vertices[i].bones) {
            if (b != kNoBone && b >= boneCount) {
                in.Fail("vertex " + std::to_string(i) + " names bone " + std::to_string(b) +
                        " of " + std::to_string(boneCount));
            }
        }
    }

    std::uint32_t propCount = in.U32("the prop point count");
    // Each prop point takes at least its name length, translation, rotation and bone.
    in.NeedRecords(propCount, 4 + kPoseBytes + 1, "prop points");
    mesh.propPoints.resize(propCount);
    for (PropPoint& prop : mesh.propPoints) {
        prop.name = in.Text("a prop point name");
        prop.translation = in.V3("a prop point");
        prop.rotation = in.Q("a prop point");
        prop.bone = in.U8("a prop point bone");
        if (prop.bone != kNoBone && prop.bone >= boneCount) {
            in.Fail("prop point \"" + prop.name + "\" names bone " + std::to_string(prop.bone) +
                    " of " + std::to_string(boneCount));
        }
    }
    return mesh;
}

PsaAnimation ReadPsa(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "PSA");
    in.Magic("PSSA");
    std::uint32_t version = in.U32("the version");
    if (version != kPsaVersion) {
        in.Fail("version " + std::to_string(version) + " is not supported (only " +
                std::to_string(kPsaVersion) + ")");
    }
    in.Payload(in.U32("the size"));

    PsaAnimation anim;
    anim.name = in.Text("the name");
    anim.frameLengthMs = in.F32("the frame length");
    if (anim.frameLengthMs <= 0) in.Fail("a frame length of " + std::to_string(anim.frameLengthMs));
    anim.boneCount = in.U32("the bone count");
    anim.frameCount = in.U32("the frame count");
    // Widened before multiplying: 65536 bones by 65536 frames would be 0 in 32 bits and pass the
    // check.
    in.NeedRecords(static_cast<std::uint64_t>(anim.boneCount) * anim.frameCount, kPoseBytes,
                   "keys");
    anim.keys.resize(static_cast<std::size_t>(anim.boneCount) * anim.frameCount);
    // Keys lie in the file in the order Key() expects, all bones of a frame together: with 3
    // bones, frame 2 of bone 1 is keys[7].
    for (BonePose& key : anim.keys)
        key = in.Pose("a key");
    return anim;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw FormatError("cannot open " + path.string());
    // The extra parentheses keep this from being parsed as a function declaration. The
    // stream-buffer iterators copy raw bytes without skipping whitespace.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad()) throw FormatError("cannot read " + path.string());
    return bytes;
}

}  // namespace Art
