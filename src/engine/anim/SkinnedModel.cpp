#include "engine/anim/SkinnedModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

namespace {

std::atomic<std::uint64_t> nextModelId{1};

// A bounds-checked cursor over untrusted bytes: every read fails once past the end, and the
// first failure is what the error names.
class ArtReader {
  public:
    explicit ArtReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    std::size_t left() const { return bytes_.size() - at_; }
    bool Has(std::uint64_t n) {
        if (ok_ && n <= left()) return true;
        ok_ = false;
        return false;
    }
    std::uint8_t U8() { return Has(1) ? bytes_[at_++] : 0; }
    std::uint32_t U32() {
        if (!Has(4)) return 0;
        std::uint32_t v = static_cast<std::uint32_t>(bytes_[at_]) |
                          static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 |
                          static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return v;
    }
    std::uint16_t U16() {
        if (!Has(2)) return 0;
        auto v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    // Coordinates, texture coordinates and quaternion parts beyond this are no art but damage
    // (and would overflow once blended or multiplied).
    static constexpr float kLargest = 1e5f;
    float F32() {
        const std::uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        if (!std::isfinite(f) || std::fabs(f) > kLargest) ok_ = false;
        return ok_ ? f : 0;
    }
    Vector3 V3() {
        const float x = F32(), y = F32(), z = F32();
        return {x, y, z};
    }
    bool Magic(const char* m) {
        if (!Has(4) || std::memcmp(bytes_.data() + at_, m, 4) != 0) return ok_ = false;
        at_ += 4;
        return true;
    }
    std::string Text(std::size_t n) {
        if (!Has(n)) return {};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

struct ArtWriter {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void V3(Vector3 v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Raw(const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }
};

constexpr std::uint32_t kFormatVersion = 1;
// Seconds a clip's frame may last.
constexpr float kShortestFrame = 1e-4f, kLongestFrame = 10;
constexpr std::size_t kVertexBytes = 8 * 4 + 8;
constexpr std::size_t kKeyBytes = 3 * 4 + 4 * 2;

Quaternion Normalized(Quaternion q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 1e-8f)) return Quaternion::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

std::int16_t PackUnit(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

SkinnedModel::SkinnedModel() : id_(nextModelId++) {}

void SkinnedModel::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0].position, hi = lo;
    for (const SkinnedVertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Matrix4 SkinnedModel::InverseRest(int i) const {
    const BonePose& rest = bones[static_cast<std::size_t>(i)].rest;
    const Quaternion inv = rest.rotation.Inverse();
    return Matrix4::TRS(inv * -rest.translation, inv, Vector3::one());
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                       a.w + (b.w - a.w) * t});
}

void AnimationClip::Sample(float seconds, bool loop, std::vector<BonePose>& out) const {
    out.resize(static_cast<std::size_t>(boneCount));
    if (frameCount <= 0 || boneCount <= 0) return;
    if (frameCount == 1 || !(frameSeconds > 0) || !std::isfinite(seconds)) {
        for (int b = 0; b < boneCount; ++b)
            out[static_cast<std::size_t>(b)] = Key(0, b);
        return;
    }
    // Looping, the cycle is the frames plus the step from the last back to the first.
    const float cycle = frameSeconds * static_cast<float>(loop ? frameCount : frameCount - 1);
    float t = seconds;
    if (loop) {
        t = std::fmod(t, cycle);
        if (t < 0) t += cycle;
    } else {
        t = std::clamp(t, 0.0f, cycle);
    }
    const float f = t / frameSeconds;
    int a =
        std::clamp(static_cast<int>(std::min(f, 1e9f)), 0, loop ? frameCount - 1 : frameCount - 2);
    const float u = std::clamp(f - static_cast<float>(a), 0.0f, 1.0f);
    const int b = loop ? (a + 1) % frameCount : a + 1;
    for (int bone = 0; bone < boneCount; ++bone) {
        const BonePose& p = Key(a, bone);
        const BonePose& q = Key(b, bone);
        out[static_cast<std::size_t>(bone)] = {Vector3::Lerp(p.translation, q.translation, u),
                                               Nlerp(p.rotation, q.rotation, u)};
    }
}

bool ReadSkinnedModel(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::string& error) {
    ArtReader in(bytes);
    auto fail = [&](const std::string& why) {
        error = "model: " + why;
        return false;
    };
    if (!in.Magic("QSKM")) return fail("not a model (no \"QSKM\" at the start)");
    if (const std::uint32_t v = in.U32(); v != kFormatVersion)
        return fail("version " + std::to_string(v) + " is not supported");
    const std::uint32_t vertexCount = in.U32(), indexCount = in.U32(), boneCount = in.U32();
    if (!in.ok()) return fail("the header is cut short");
    if (boneCount < 1 || boneCount > static_cast<std::uint32_t>(kMaxBones))
        return fail(std::to_string(boneCount) + " bones (1 to " + std::to_string(kMaxBones) + ")");
    if (indexCount % 3 != 0) return fail(std::to_string(indexCount) + " indices");
    if (vertexCount > 65536) return fail(std::to_string(vertexCount) + " vertices");
    if (!in.Has(static_cast<std::uint64_t>(vertexCount) * kVertexBytes +
                static_cast<std::uint64_t>(indexCount) * 2))
        return fail(std::to_string(vertexCount) + " vertices and " + std::to_string(indexCount) +
                    " indices do not fit in the bytes");
    SkinnedModel m;
    m.vertices.resize(vertexCount);
    for (SkinnedVertex& v : m.vertices) {
        v.position = in.V3();
        v.normal = in.V3();
        v.uv.x = in.F32();
        v.uv.y = in.F32();
        for (auto& b : v.bones)
            b = in.U8();
        for (auto& w : v.weights)
            w = in.U8();
        for (auto b : v.bones)
            if (b >= boneCount) return fail("a vertex names bone " + std::to_string(b));
    }
    if (!in.ok()) return fail("a vertex is not a number");
    m.indices.resize(indexCount);
    for (auto& i : m.indices) {
        i = in.U16();
        if (i >= vertexCount) return fail("an index names vertex " + std::to_string(i));
    }
    m.bones.resize(boneCount);
    for (ModelBone& bone : m.bones) {
        bone.name = in.Text(in.U8());
        const std::uint8_t role = in.U8();
        if (role >= kBoneRoleCount) return fail("a bone has role " + std::to_string(role));
        bone.role = static_cast<BoneRole>(role);
        bone.rest.translation = in.V3();
        const float x = in.F32(), y = in.F32(), z = in.F32(), w = in.F32();
        bone.rest.rotation = Normalized({x, y, z, w});
    }
    const std::uint8_t head = in.U8();
    m.hatAnchor = in.V3();
    if (!in.ok()) return fail("the bones are cut short or not numbers");
    if (head != 255 && head >= boneCount) return fail("the head is bone " + std::to_string(head));
    m.headBone = head == 255 ? -1 : head;
    if (in.left() != 0) return fail(std::to_string(in.left()) + " bytes after the end");
    m.RecalculateBounds();
    const std::string name = std::move(out.name);
    out = std::move(m);
    out.name = name;
    return true;
}

std::vector<std::uint8_t> WriteSkinnedModel(const SkinnedModel& m) {
    ArtWriter w;
    w.Raw("QSKM");
    w.U32(kFormatVersion);
    w.U32(static_cast<std::uint32_t>(m.vertices.size()));
    w.U32(static_cast<std::uint32_t>(m.indices.size()));
    w.U32(static_cast<std::uint32_t>(m.bones.size()));
    for (const SkinnedVertex& v : m.vertices) {
        w.V3(v.position);
        w.V3(v.normal);
        w.F32(v.uv.x);
        w.F32(v.uv.y);
        for (auto b : v.bones)
            w.U8(b);
        for (auto x : v.weights)
            w.U8(x);
    }
    for (auto i : m.indices)
        w.U16(i);
    for (const ModelBone& b : m.bones) {
        const std::size_t n = std::min<std::size_t>(b.name.size(), 255);
        w.U8(static_cast<std::uint8_t>(n));
        w.b.insert(w.b.end(), b.name.begin(), b.name.begin() + static_cast<long>(n));
        w.U8(static_cast<std::uint8_t>(b.role));
        w.V3(b.rest.translation);
        w.F32(b.rest.rotation.x);
        w.F32(b.rest.rotation.y);
        w.F32(b.rest.rotation.z);
        w.F32(b.rest.rotation.w);
    }
    w.U8(m.headBone < 0 ? 255 : static_cast<std::uint8_t>(m.headBone));
    w.V3(m.hatAnchor);
    return w.b;
}

bool ReadAnimationClip(std::span<const std::uint8_t> bytes, AnimationClip& out,
                       std::string& error) {
    ArtReader in(bytes);
    auto fail = [&](const std::string& why) {
        error = "clip: " + why;
        return false;
    };
    if (!in.Magic("QCLP")) return fail("not a clip (no \"QCLP\" at the start)");
    if (const std::uint32_t v = in.U32(); v != kFormatVersion)
        return fail("version " + std::to_string(v) + " is not supported");
    const std::uint32_t boneCount = in.U32(), frameCount = in.U32();
    const float frameSeconds = in.F32(), stride = in.F32();
    if (!in.ok()) return fail("the header is cut short");
    if (boneCount < 1 || boneCount > static_cast<std::uint32_t>(kMaxBones))
        return fail(std::to_string(boneCount) + " bones");
    if (frameCount < 1) return fail("no frames");
    if (!(frameSeconds >= kShortestFrame && frameSeconds <= kLongestFrame) || !(stride >= 0))
        return fail("a bad frame length or stride");
    if (!in.Has(static_cast<std::uint64_t>(boneCount) * frameCount * kKeyBytes))
        return fail(std::to_string(frameCount) + " frames of " + std::to_string(boneCount) +
                    " bones do not fit in the bytes");
    AnimationClip c;
    c.boneCount = static_cast<int>(boneCount);
    c.frameCount = static_cast<int>(frameCount);
    c.frameSeconds = frameSeconds;
    c.stride = stride;
    c.keys.resize(static_cast<std::size_t>(boneCount) * frameCount);
    for (BonePose& k : c.keys) {
        k.translation = in.V3();
        std::array<float, 4> q;
        for (float& f : q)
            f = static_cast<float>(static_cast<std::int16_t>(in.U16())) / 32767.0f;
        k.rotation = Normalized({q[0], q[1], q[2], q[3]});
    }
    if (!in.ok()) return fail("a key is not a number");
    if (in.left() != 0) return fail(std::to_string(in.left()) + " bytes after the end");
    c.name = std::move(out.name);
    out = std::move(c);
    return true;
}

std::vector<std::uint8_t> WriteAnimationClip(const AnimationClip& c) {
    ArtWriter w;
    w.Raw("QCLP");
    w.U32(kFormatVersion);
    w.U32(static_cast<std::uint32_t>(c.boneCount));
    w.U32(static_cast<std::uint32_t>(c.frameCount));
    w.F32(c.frameSeconds);
    w.F32(c.stride);
    for (const BonePose& k : c.keys) {
        w.V3(k.translation);
        const Quaternion q = Normalized(k.rotation);
        for (float f : {q.x, q.y, q.z, q.w})
            w.U16(static_cast<std::uint16_t>(PackUnit(f)));
    }
    return w.b;
}

}  // namespace Engine
