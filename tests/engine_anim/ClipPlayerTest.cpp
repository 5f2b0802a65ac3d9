// Cross-fades of the clip player and the rig that drives it from an animator: blends without a
// jump, gaits that keep pace with the speed, the one-shot clips, dying in a paused game, and
// what rides on a bone.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/SkinnedRig.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedModelRenderer.h"

namespace {

using namespace Engine;

// One bone standing at x = `x` for 1 s (two frames).
std::shared_ptr<AnimationClip> StillClip(float x, float stride = 0) {
    auto c = std::make_shared<AnimationClip>();
    c->boneCount = 1;
    c->frameCount = 2;
    c->frameSeconds = 1;
    c->stride = stride;
    c->keys = {{{x, 0, 0}, Quaternion::identity()}, {{x, 0, 0}, Quaternion::identity()}};
    return c;
}

// One bone moving from x = 0 to x = 10 over 1 s.
AnimationClipPtr MovingClip() {
    auto c = StillClip(0);
    c->keys[1].translation.x = 10;
    return c;
}

float X(const ClipPlayer& p) {
    std::vector<BonePose> pose;
    p.Evaluate(pose);
    return pose.empty() ? NAN : pose[0].translation.x;
}

}  // namespace

TEST(ClipPlayer, CrossFadesWithoutAJump) {
    ClipPlayer p;
    const AnimationClipPtr a = StillClip(0), b = StillClip(10), c = StillClip(-10);
    p.CrossFade(a, 0.5f, true);
    EXPECT_FLOAT_EQ(X(p), 0);  // the first clip shows at once
    p.CrossFade(b, 0.5f, true);
    EXPECT_FLOAT_EQ(X(p), 0);  // asking for a clip moves nothing yet
    p.Advance(0.25f);
    EXPECT_NEAR(X(p), 5, 1e-4);
    EXPECT_NEAR(p.WeightOf(b.get()), 0.5f, 1e-6);
    // A change of mind mid-fade starts from the blend showing now.
    p.CrossFade(c, 0.5f, true);
    EXPECT_NEAR(X(p), 5, 1e-4);
    p.Advance(0.25f);
    EXPECT_NEAR(X(p), -2.5f, 1e-4);
    p.Advance(0.25f);
    EXPECT_NEAR(X(p), -10, 1e-4);
    EXPECT_FLOAT_EQ(p.WeightOf(a.get()) + p.WeightOf(b.get()), 0);
}

TEST(ClipPlayer, SameClipKeepsItsTimeAndOneShotsHoldTheEnd) {
    ClipPlayer p;
    const AnimationClipPtr moving = MovingClip();
    p.CrossFade(moving, 0, true);
    p.SetSpeed(2);
    p.Advance(0.2f);
    EXPECT_NEAR(p.time(), 0.4f, 1e-6);
    p.CrossFade(moving, 0.3f, true);  // already playing: no restart, no fade
    EXPECT_NEAR(p.time(), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(p.fade(), 1);
    p.CrossFade(moving, 0, false, true);  // restarted, played once
    p.Advance(5);
    EXPECT_TRUE(p.finished());
    EXPECT_NEAR(X(p), 10, 1e-4);
    // Time that does not pass (a paused game) moves nothing.
    p.CrossFade(StillClip(3), 1, true);
    p.Advance(0);
    EXPECT_NEAR(X(p), 10, 1e-4);
}

namespace {

// An animal with the animator the game gives it, and a body of one bone under it.
struct SkinnedRigTest : ::testing::Test {
    World world{3};
    GameObject& animal = world.CreateObject("Wolf");
    Animator& animator = animal.AddComponent<Animator>();
    GameObject& look = world.CreateObject("BodyLook", &animal.transform());
    SkinnedModelRenderer& body = look.AddComponent<SkinnedModelRenderer>();
    SkinnedRig& rig = look.AddComponent<SkinnedRig>();

    SkinnedRigTest() {
        animator.AddParameter("Speed", AnimatorParameterType::Float);
        animator.AddParameter("Attack", AnimatorParameterType::Trigger);
        animator.AddParameter("Death", AnimatorParameterType::Trigger);
        animator.AddTransition("Death", "Death");
        animator.AddTransition("Attack", "Attack");
        animator.AddExitTransition("Attack", "Locomotion");
        animator.SetStateLength("Attack", 0.5f);
        animator.Play("Locomotion");
        auto model = std::make_shared<SkinnedModel>();
        SkinnedVertex v;
        v.weights = {255, 0, 0, 0};
        model->vertices = {v, v, v};
        model->indices = {0, 1, 2};
        model->bones = {{"head", BoneRole::Head, {{0, 1, 0}, Quaternion::identity()}}};
        model->RecalculateBounds();
        body.model = model;
        // Gaits: the walk covers 1 body length a 1 s cycle, the run 2.
        rig.clips[SkinnedRig::Idle] = StillClip(0);
        rig.clips[SkinnedRig::Walk] = StillClip(1, 1);
        rig.clips[SkinnedRig::Run] = StillClip(2, 2);
        rig.clips[SkinnedRig::Attack] = StillClip(3);
        rig.clips[SkinnedRig::Death] = MovingClip();
        rig.bodyLength = 1;
        rig.runFrom = 3;
        rig.fadeSeconds = 0.2f;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i)
            world.Step(0.02);
    }
    float BoneX() { return body.SkinnedPointToWorld(0, {0, 1, 0}).x; }
};

}  // namespace

TEST_F(SkinnedRigTest, GaitFollowsTheSpeed) {
    struct Case {
        float speed;
        SkinnedRig::Clip clip;
        float rate;
    };
    // The walk's own pace is 1 m/s and the run's 2 m/s at this length; rates stay within
    // 0.4 to 2.2 of the clip.
    const Case cases[] = {{0, SkinnedRig::Idle, 1},       {0.5f, SkinnedRig::Walk, 0.5f},
                          {1.5f, SkinnedRig::Walk, 1.5f}, {4, SkinnedRig::Run, 2},
                          {9, SkinnedRig::Run, 2.2f},     {0.2f, SkinnedRig::Walk, 0.4f}};
    for (const Case& c : cases) {
        animator.SetFloat("Speed", c.speed);
        Run(0.5f);
        EXPECT_EQ(rig.playing(), c.clip) << c.speed;
        EXPECT_NEAR(rig.player().speed(), c.rate, 1e-5) << c.speed;
    }
    // Long after the last change the pose is the walk's alone.
    EXPECT_NEAR(BoneX(), 1, 1e-4);
}

TEST_F(SkinnedRigTest, AttackFitsItsStateAndDeathLiesDownEvenWhilePaused) {
    Run(0.1f);
    animator.SetTrigger("Attack");
    Run(0.1f);
    EXPECT_EQ(rig.playing(), SkinnedRig::Attack);
    // A 1 s clip in a 0.5 s state plays at twice its pace.
    EXPECT_NEAR(rig.player().speed(), 2, 1e-5);
    Run(0.8f);
    EXPECT_EQ(rig.playing(), SkinnedRig::Idle);

    world.time().SetTimeScale(0);
    animator.Play("Death");
    Run(0.5f);
    EXPECT_EQ(rig.playing(), SkinnedRig::Death);
    EXPECT_GT(rig.player().time(), 0.4f);  // real seconds
    Run(2);
    EXPECT_TRUE(rig.player().finished());
    EXPECT_NEAR(BoneX(), 10, 1e-4);  // held on the last frame
}

TEST_F(SkinnedRigTest, AttachmentRidesOnItsBone) {
    GameObject& hat = world.CreateObject("HatLook", &animal.transform());
    rig.attachments.push_back({&hat.transform(), 0, {0, 1.5f, 0}});
    animator.SetFloat("Speed", 4);
    Run(1);
    // The run's pose puts the head bone (at rest 1 m up) at (2, 0, 0); the hat, 0.5 above it,
    // goes along.
    EXPECT_NEAR(hat.transform().position().x, 2, 1e-4);
    EXPECT_NEAR(hat.transform().position().y, 0.5f, 1e-4);
}
