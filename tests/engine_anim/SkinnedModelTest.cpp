// Skinned models and clips: sampling between frames, the two binary formats (and what they
// refuse), and the renderer's skinning matrices with the body's part scales.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/SkinnedModel.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedModelRenderer.h"

namespace {

using namespace Engine;

// One bone moving along x: 0, 1, 4 metres at 0.5 s a frame.
AnimationClip SlidingClip() {
    AnimationClip c;
    c.boneCount = 1;
    c.frameCount = 3;
    c.frameSeconds = 0.5f;
    for (float x : {0.0f, 1.0f, 4.0f})
        c.keys.push_back({{x, 0, 0}, Quaternion::identity()});
    return c;
}

// Two bones, one triangle: bone 0 the body at the origin, bone 1 an ear at (0, 1, 0).
SkinnedModel EaredModel() {
    SkinnedModel m;
    m.name = "test";
    auto vertex = [](Vector3 p, std::uint8_t bone) {
        SkinnedVertex v;
        v.position = p;
        v.normal = {0, 0, 1};
        v.uv = {p.x, p.y};
        v.bones = {bone, 0, 0, 0};
        v.weights = {255, 0, 0, 0};
        return v;
    };
    m.vertices = {vertex({0, 0, 0}, 0), vertex({1, 0, 0}, 0), vertex({0, 1.5f, 0}, 1)};
    m.indices = {0, 1, 2};
    m.bones = {{"body", BoneRole::Body, {{0, 0, 0}, Quaternion::identity()}},
               {"ear", BoneRole::Ear, {{0, 1, 0}, Quaternion::identity()}}};
    m.headBone = 1;
    m.hatAnchor = {0, 1.5f, 0};
    m.RecalculateBounds();
    return m;
}

}  // namespace

TEST(AnimationClip, SamplesBetweenFramesHoldsOrWraps) {
    const AnimationClip clip = SlidingClip();
    struct Case {
        float seconds;
        bool loop;
        float x;
    };
    // Looping, the cycle is 1.5 s: the last frame runs on into the first.
    const Case cases[] = {{0.25f, false, 0.5f}, {0.75f, false, 2.5f}, {5, false, 4},
                          {-1, false, 0},       {1.25f, true, 2},     {1.75f, true, 0.5f},
                          {-0.25f, true, 2},    {1.0f, true, 4}};
    std::vector<BonePose> pose;
    for (const Case& c : cases) {
        clip.Sample(c.seconds, c.loop, pose);
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_NEAR(pose[0].translation.x, c.x, 1e-5) << c.seconds << (c.loop ? " looping" : "");
    }
}

TEST(AnimationClip, RotationsBlendTheShorterWay) {
    AnimationClip c;
    c.boneCount = 1;
    c.frameCount = 2;
    c.frameSeconds = 1;
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::up());
    // The same turn written with the opposite sign.
    c.keys = {{{}, Quaternion::identity()}, {{}, {-quarter.x, -quarter.y, -quarter.z, -quarter.w}}};
    std::vector<BonePose> pose;
    c.Sample(0.5f, false, pose);
    const Vector3 forward = pose[0].rotation * Vector3::forward();
    // Halfway is 45 degrees about y, not 135 the long way round.
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4);
}

TEST(SkinnedModelFormat, RoundTripsAndRefusesCutOrBrokenBytes) {
    const SkinnedModel model = EaredModel();
    const std::vector<std::uint8_t> bytes = WriteSkinnedModel(model);
    SkinnedModel back;
    std::string error;
    ASSERT_TRUE(ReadSkinnedModel(bytes, back, error)) << error;
    ASSERT_EQ(back.vertices.size(), 3u);
    EXPECT_EQ(back.vertices[2].position, (Vector3{0, 1.5f, 0}));
    EXPECT_EQ(back.vertices[2].bones[0], 1);
    EXPECT_EQ(back.indices, model.indices);
    ASSERT_EQ(back.bones.size(), 2u);
    EXPECT_EQ(back.bones[1].name, "ear");
    EXPECT_EQ(back.bones[1].role, BoneRole::Ear);
    EXPECT_EQ(back.headBone, 1);
    EXPECT_EQ(back.hatAnchor, model.hatAnchor);
    EXPECT_FLOAT_EQ(back.bounds().max().y, 1.5f);

    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_FALSE(ReadSkinnedModel(cut, back, error)) << n << " bytes";
    }
    struct Broken {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Header 20 bytes; vertex 2's first bone index is at 20 + 2 * 40 + 32.
    const std::size_t vertexBone = 20 + 2 * 40 + 32;
    const std::size_t firstIndex = 20 + 3 * 40;
    const std::size_t firstRole = firstIndex + 6 + 1 + 4;
    const Broken broken[] = {{"magic", 0, 'X'},        {"version", 4, 9},
                             {"bone count", 16, 65},   {"vertex bone", vertexBone, 2},
                             {"index", firstIndex, 3}, {"role", firstRole, 8},
                             {"index count", 12, 4}};
    for (const Broken& b : broken) {
        std::vector<std::uint8_t> bad = bytes;
        bad[b.at] = b.value;
        EXPECT_FALSE(ReadSkinnedModel(bad, back, error)) << b.what;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadSkinnedModel(longer, back, error));
    EXPECT_NE(error.find("after the end"), std::string::npos) << error;
}

TEST(AnimationClipFormat, RoundTripsWithinTheStoredPrecision) {
    AnimationClip clip = SlidingClip();
    clip.stride = 0.7f;
    clip.keys[1].rotation = Quaternion::AngleAxis(33, Vector3{1, 2, 3}.normalized());
    const std::vector<std::uint8_t> bytes = WriteAnimationClip(clip);
    AnimationClip back;
    std::string error;
    ASSERT_TRUE(ReadAnimationClip(bytes, back, error)) << error;
    EXPECT_EQ(back.frameCount, 3);
    EXPECT_FLOAT_EQ(back.frameSeconds, 0.5f);
    EXPECT_FLOAT_EQ(back.stride, 0.7f);
    EXPECT_FLOAT_EQ(back.Key(2, 0).translation.x, 4);
    const Quaternion q = back.Key(1, 0).rotation, want = clip.keys[1].rotation;
    EXPECT_NEAR(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w, 1, 1e-6);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_FALSE(ReadAnimationClip(cut, back, error)) << n << " bytes";
    }
    std::vector<std::uint8_t> noFrames = bytes;
    noFrames[12] = noFrames[13] = 0;
    EXPECT_FALSE(ReadAnimationClip(noFrames, back, error));
    // A frame a vanishing fraction of a second long (a denormal) would send sampling past the
    // frames; a key too far off would overflow when blended.
    AnimationClip tiny = SlidingClip();
    tiny.frameSeconds = 1e-42f;
    EXPECT_FALSE(ReadAnimationClip(WriteAnimationClip(tiny), back, error));
    AnimationClip far = SlidingClip();
    far.keys[2].translation.x = 3e38f;
    EXPECT_FALSE(ReadAnimationClip(WriteAnimationClip(far), back, error));
}

TEST(SkinnedModelRenderer, SkinsFromRestToPoseAndScalesPartsAboutTheirJoints) {
    World world{1};
    GameObject& go = world.CreateObject("Body");
    go.transform().SetPosition({10, 0, 0});
    auto& r = go.AddComponent<SkinnedModelRenderer>();
    r.model = std::make_shared<SkinnedModel>(EaredModel());
    // The ear twice its size, turned a quarter about z and raised by 1.
    r.partScale[static_cast<std::size_t>(BoneRole::Ear)] = {2, 2, 2};
    std::vector<BonePose> pose = {r.model->bones[0].rest,
                                  {{0, 2, 0}, Quaternion::AngleAxis(90, {0, 0, 1})}};
    r.SetPose(pose);
    // The ear's tip, 0.5 above its joint, is 1 from it now and turned to -x.
    const Vector3 tip = r.SkinnedPointToWorld(1, {0, 1.5f, 0});
    EXPECT_NEAR(tip.x, 9, 1e-5);
    EXPECT_NEAR(tip.y, 2, 1e-5);
    // The body's bone is untouched.
    const Vector3 corner = r.SkinnedPointToWorld(0, {1, 0, 0});
    EXPECT_NEAR(corner.x, 11, 1e-5);
    // A pose of the wrong size draws the rest pose.
    r.SetPose({});
    EXPECT_NEAR(r.SkinnedPointToWorld(1, {0, 1.5f, 0}).y, 2, 1e-5);
    const SkinnedDraw* draw = r.DrawSkinned();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->bones->size(), 2u);
}
