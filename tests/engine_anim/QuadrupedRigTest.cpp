/*
 * Drives a four-legged animal through walking, striking, dying and swimming, and checks where its
 * joints end up. The tests set parameters on the animator of the parent object, step the world at
 * a fixed rate, then read the rig's weights and the local transforms of joints the fixture placed
 * itself. The rig sits on a child object, so the animator's state has to reach it across that
 * link. Blends get a run of frames to settle before their end value is read, while moving parts
 * are sampled frame by frame for their extremes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/QuadrupedRig.h"
#include "engine/core/World.h"

namespace {

using namespace Engine;
using Type = AnimatorParameterType;

constexpr double kRigFrame = 0.02;

// An animal (with its animator) and its look: a torso joint 0.6 m up, the head, four legs and
// the tail under it.
struct QuadrupedRigTest : ::testing::Test {
    // Members are built in the order they are declared, and these initialisers use the ones above
    // them: the look needs the animal's transform, the rig needs the look. Reordering them would
    // read references that are not bound yet.
    World world{5};
    GameObject& animal = world.CreateObject("Deer");
    Animator& animator = animal.AddComponent<Animator>();
    GameObject& look = world.CreateObject("BodyLook", &animal.transform());
    QuadrupedRig& rig = look.AddComponent<QuadrupedRig>();
    Transform* body = nullptr;

    QuadrupedRigTest() {
        animator.AddParameter("Speed", Type::Float);
        animator.AddParameter("Swim", Type::Bool);
        animator.AddParameter("Attack", Type::Trigger);
        animator.AddParameter("Death", Type::Trigger);
        // Death gets no exit transition, unlike Attack below, so a dead animal has no way back to
        // Locomotion while it stays enabled.
        animator.AddTransition("Death", "Death");
        animator.AddTransition("Attack", "Attack");
        animator.AddExitTransition("Attack", "Locomotion");
        animator.SetStateLength("Attack", 0.6f);
        animator.Play("Locomotion");
        // The 0.6 m height is the standing height that the bobbing, standing and revival checks
        // compare against, so it must change together with them.
        body = &Joint("Body", look.transform(), {0, 0.6f, 0});
        rig.body = body;
        rig.head = &Joint("Head", *body, {0, 0.2f, 0.5f});
        rig.tail = &Joint("Tail", *body, {0, 0.1f, -0.5f});
        // Front is +z and left is -x, which makes the order front left, front right, back left,
        // back right. The diagonal pairs are therefore legs 0 and 3, and legs 1 and 2; the checks
        // rely on these indices.
        const Vector3 at[4] = {
            {-0.15f, 0, 0.35f}, {0.15f, 0, 0.35f}, {-0.15f, 0, -0.35f}, {0.15f, 0, -0.35f}};
        for (std::size_t i = 0; i < 4; ++i)
            rig.legs[i] = &Joint("Leg" + std::to_string(i), *body, at[i]);
        rig.strideLength = 1.0f;
        rig.lyingHeight = 0.2f;
    }

    Transform& Joint(const std::string& name, Transform& parent, Vector3 at) {
        GameObject& go = world.CreateObject(name, &parent);
        go.transform().SetLocalPosition(at);
        return go.transform();
    }
    // A leg's swing: how far its foot (0.6 m below the joint) is ahead of the joint, metres.
    float FootAhead(std::size_t leg) const {
        return (rig.legs[leg]->localRotation() * Vector3{0, -0.6f, 0}).z;
    }
    // Rounds to the nearest whole frame, since a float may lie just under the intended time: 0.7f
    // / 0.02 is slightly below 35 and plain truncation would step only 34 times.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kRigFrame)); ++i)
            world.Step(kRigFrame);
    }
};

TEST_F(QuadrupedRigTest, TheLegsSwingInDiagonalPairsWithTheDistanceCoveredAndRestWhenStanding) {
    Run(0.1f);
    EXPECT_FLOAT_EQ(rig.swingAmplitude(), 0.0f);
    animator.SetFloat("Speed", 1.5f);  // 1.5 stride cycles a second
    Run(0.3f);
    // 1.5 cycles a second for 0.3 s is 0.45 of a cycle. The tolerance of 0.03 is what one frame
    // adds (1.5 * 0.02), so being a single frame out is accepted.
    EXPECT_NEAR(rig.stridePhase(), 0.45f, 0.03f);
    float walkSwing = 0, largest = 0;
    bool changedSides = false;
    float last = FootAhead(0);
    // Fifty frames are one second, or 1.5 cycles at this speed, enough for a foot to pass its
    // joint whatever the phase at the start.
    for (int i = 0; i < 50; ++i) {
        world.Step(kRigFrame);
        const float fl = FootAhead(0);
        EXPECT_NEAR(fl, FootAhead(3), 1e-4f);   // front left with back right
        EXPECT_NEAR(fl, -FootAhead(1), 1e-4f);  // against front right
        changedSides = changedSides || (fl > 0) != (last > 0);
        largest = std::max(largest, std::abs(fl));
        last = fl;
    }
    walkSwing = rig.swingAmplitude();
    EXPECT_TRUE(changedSides);
    EXPECT_GT(largest, 0.05f);
    // The torso bobs while going.
    float low = 1e9f, high = -1e9f;
    // Forty frames cover 1.2 cycles, so both ends of the bob are met. The lowest point has to be
    // the standing height itself: the bob lifts the torso and does not sink it.
    for (int i = 0; i < 40; ++i) {
        world.Step(kRigFrame);
        low = std::min(low, body->localPosition().y);
        high = std::max(high, body->localPosition().y);
    }
    EXPECT_NEAR(low, 0.6f, 0.01f);
    EXPECT_GT(high - low, 0.02f);

    animator.SetFloat("Speed", -7);  // running (backwards counts by its size)
    Run(0.5f);
    EXPECT_GT(rig.swingAmplitude(), walkSwing * 1.5f);
    EXPECT_NEAR(rig.swingAmplitude(), rig.legSwing, 0.01f);

    animator.SetFloat("Speed", 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rig.swingAmplitude(), 0.0f);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(FootAhead(i), 0, 1e-4f);
    EXPECT_NEAR(body->localPosition().y, 0.6f, 1e-4f);

    // Paused, the stride stands still.
    animator.SetFloat("Speed", 3);
    Run(0.2f);
    // Taken while the animal is still moving, so that a stride driven by unscaled time would show
    // up as a changed phase after the 25 paused steps.
    const float phase = rig.stridePhase();
    world.time().SetTimeScale(0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rig.stridePhase(), phase);
}

TEST_F(QuadrupedRigTest, AStrikeLungesForwardAndComesBack) {
    Run(0.1f);
    animator.SetTrigger("Attack");
    float furthest = 0;
    bool headDown = false;
    for (int i = 0; i < 30; ++i) {  // 0.6 s: the whole strike
        world.Step(kRigFrame);
        // The peak is kept, not the last value, because the torso is on its way back before the
        // strike ends.
        furthest = std::max(furthest, body->localPosition().z);
        headDown = headDown || (rig.head->localRotation() * Vector3::forward()).y < -0.2f;
    }
    EXPECT_NEAR(furthest, rig.lungeDistance, 0.02f);
    EXPECT_TRUE(headDown);
    Run(0.1f);
    EXPECT_EQ(animator.currentState(), "Locomotion");
    EXPECT_NEAR(body->localPosition().z, 0, 1e-4f);
}

TEST_F(QuadrupedRigTest, DeathLaysTheBodyOnItsSideEvenWhilePausedAndItStaysUntilEnabledAgain) {
    Run(0.1f);
    animator.SetTrigger("Death");
    world.time().SetTimeScale(0);  // the game pauses as the player dies
    // Steps go on at time scale 0, so the fall completes within this second only if it runs on
    // unscaled time.
    Run(1);
    EXPECT_FLOAT_EQ(rig.deathWeight(), 1.0f);
    const Vector3 up = body->localRotation() * Vector3::up();
    EXPECT_NEAR(std::abs(up.x), 1, 0.01f);  // rolled onto a flank
    EXPECT_NEAR(up.y, 0, 0.01f);
    EXPECT_NEAR(body->localPosition().y, 0.2f, 1e-4f);
    const Vector3 forward = body->localRotation() * Vector3::forward();
    EXPECT_NEAR(forward.z, 1, 0.01f);  // still facing the way it fell
    world.time().SetTimeScale(1);
    animator.SetFloat("Speed", 4);  // a carcass does not walk
    Run(5);
    EXPECT_EQ(animator.currentState(), "Death");
    EXPECT_NEAR((body->localRotation() * Vector3::up()).y, 0, 0.01f);
    EXPECT_FLOAT_EQ(rig.swingAmplitude(), 0.0f);

    // Handed out again by the pool: standing at once.
    animator.defaultState = "Locomotion";
    animator.SetFloat("Speed", 0);
    // No step lies between the switch and the checks below, so enabling must itself reset the
    // pose. Speed was cleared first so that no gait moves the torso off its standing height in the
    // run that follows.
    animal.SetActive(false);
    animal.SetActive(true);
    EXPECT_FLOAT_EQ(rig.deathWeight(), 0.0f);
    EXPECT_NEAR((body->localRotation() * Vector3::up()).y, 1, 1e-4f);
    EXPECT_NEAR(body->localPosition().y, 0.6f, 1e-4f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rig.deathWeight(), 0.0f);
}

TEST_F(QuadrupedRigTest, ASwimmerHoldsItsHeadUpAndPaddlesEvenWhileDrifting) {
    Run(0.1f);
    animator.SetBool("Swim", true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rig.swimWeight(), 1.0f);
    EXPECT_GT((rig.head->localRotation() * Vector3::forward()).y, 0.2f);  // chin up
    EXPECT_GT((body->localRotation() * Vector3::forward()).y, 0.05f);     // front lifted
    // Speed 0, yet the legs stroke: front legs together, back legs half a cycle apart.
    float largest = 0;
    // The back legs mirror the front ones here, unlike the diagonal walk. A reach of 0.1 m on a
    // 0.6 m leg needs a swing of nearly 10 degrees.
    for (int i = 0; i < 40; ++i) {
        world.Step(kRigFrame);
        EXPECT_NEAR(FootAhead(0), FootAhead(1), 1e-4f);
        EXPECT_NEAR(FootAhead(2), -FootAhead(0), 1e-4f);
        largest = std::max(largest, std::abs(FootAhead(0)));
    }
    EXPECT_GT(largest, 0.1f);
    animator.SetBool("Swim", false);
    Run(0.6f);
    EXPECT_FLOAT_EQ(rig.swimWeight(), 0.0f);
    EXPECT_NEAR((rig.head->localRotation() * Vector3::forward()).y, 0, 1e-3f);
}

}  // namespace
