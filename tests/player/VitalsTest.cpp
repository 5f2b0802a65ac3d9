/*
 * Covers the player's changing values after its stats are in place: energy, health, hits, sounds
 * and the pause guard. Calls go straight to the player or through keys and controller flags, and
 * the results are read from the values, the two event counters and the list of played clips.
 * Health is stored in the animal controller, while energy is refilled and drained as frames pass.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "player/PlayerFixAnimalFall.h"

namespace PlayerTests {
namespace {

struct Vitals : ::testing::Test {
    PlayerScene scene;
    int healthChanged = 0, energyChanged = 0;

    void SetUp() override {
        scene.Frames(1);  // first frame: stats applied (health 20, energy 20)
        // Subscribed after the first frame, so whatever the initial stats announce is not in the
        // counters.
        scene.player().HealthChanged.Add([this] { ++healthChanged; });
        scene.player().EnergyChanged.Add([this] { ++energyChanged; });
    }
};

// Three writes give three announcements, the last one although 20 was already stored. Listeners
// must therefore not take an announcement as proof of a change.
TEST_F(Vitals, EnergyIsClampedBothWaysAndEveryWriteIsAnnounced) {
    auto& p = scene.player();
    ASSERT_FLOAT_EQ(p.MaxEnergy(), 20);
    p.SetEnergy(-3);
    EXPECT_FLOAT_EQ(p.Energy(), 0);
    p.SetEnergy(p.MaxEnergy() + 5);
    EXPECT_FLOAT_EQ(p.Energy(), 20);
    p.SetEnergy(20);
    EXPECT_EQ(energyChanged, 3);
    // The ceiling alone does not move energy.
    p.SetMaxEnergy(5);
    EXPECT_FLOAT_EQ(p.Energy(), 20);
    EXPECT_EQ(energyChanged, 3);
}

TEST_F(Vitals, HealthLivesInTheControllerWithACeilingButNoFloor) {
    auto& p = scene.player();
    p.SetHealth(p.MaxHealth() + 10);
    EXPECT_FLOAT_EQ(p.Health(), 20);
    // Player and controller show the same number, because health has no second copy in the player.
    EXPECT_FLOAT_EQ(scene.animal().life, 20);
    EXPECT_FALSE(p.IsDead());
    p.SetHealth(-4);
    EXPECT_FLOAT_EQ(p.Health(), -4);
    EXPECT_TRUE(p.IsDead());
    EXPECT_EQ(healthChanged, 2);
    // A new maximum refills quietly.
    p.SetMaxHealth(30);
    // The refill starts from -4, so raising the maximum also brings a dead player back to full
    // health, and listeners hear nothing of it.
    EXPECT_FLOAT_EQ(p.Health(), 30);
    EXPECT_EQ(healthChanged, 2);
    p.SetHealth(0);
    EXPECT_TRUE(p.IsDead());
}

TEST_F(Vitals, AHitCostsHealthWithASoundUnlessInvincible) {
    auto& p = scene.player();
    p.SetInvincible(true);
    p.GetHit(nullptr, 7);
    EXPECT_FLOAT_EQ(p.Health(), 20);
    EXPECT_EQ(healthChanged, 0);
    // A frame passes before the clips are counted, so a sound that arrived late would be seen as
    // well.
    scene.Frames(1);
    EXPECT_EQ(scene.Played("getHit"), 0);

    p.SetInvincible(false);
    p.GetHit(nullptr, 7);
    EXPECT_FLOAT_EQ(p.Health(), 13);
    EXPECT_EQ(healthChanged, 1);
    scene.Frames(1);
    EXPECT_EQ(scene.Played("getHit"), 1);
    const auto& played = scene.world.Service<Engine::Audio>().silentBackend()->played().back();
    EXPECT_GE(played.volume, 0.8f);
    EXPECT_LE(played.volume, 1.2f);
    EXPECT_GE(played.pitch, 0.8f);
    EXPECT_LE(played.pitch, 1.2f);
}

TEST_F(Vitals, EnergyRefillsAtThreePerSecondOnlyAfterOneAndAHalfSecondsWithoutSprint) {
    auto& p = scene.player();
    p.SetEnergy(10);
    // The vertical axis is untouched: the key alone activates sprint and costs energy even when
    // standing still.
    scene.keys().TapButton("Shift");  // one frame of sprint
    scene.Frames(1);
    EXPECT_TRUE(p.speedUpActivated);
    EXPECT_FLOAT_EQ(p.Energy(), 10 - 1.0f / 64);
    const float drained = p.Energy();
    // 96 frames are exactly 1.5 s, and the delay has to be exceeded.
    scene.Seconds(1.5);  // 1.5 s since the drain: not yet above the delay
    EXPECT_FLOAT_EQ(p.Energy(), drained);
    scene.Seconds(1.0);
    // The tolerance allows for one frame of refill, 3/64, since the first refilling frame lies
    // right at the delay.
    EXPECT_NEAR(p.Energy(), drained + 3, 3.0f / 64 + 1e-4f);
    scene.Seconds(5);
    EXPECT_FLOAT_EQ(p.Energy(), 20);
    // At the ceiling it still writes, and announces, every frame.
    energyChanged = 0;
    scene.Frames(3);
    EXPECT_EQ(energyChanged, 3);
}

// Three seconds of sprint would normally cost 3 energy. The value stays at 10, below the maximum,
// so there is no refill during the sprint either.
TEST_F(Vitals, InfiniteEnergySprintsForFreeAndSilently) {
    auto& p = scene.player();
    p.SetEnergy(10);
    energyChanged = 0;
    p.SetInfiniteEnergy(true);
    scene.keys().PressButton("Shift");
    scene.Seconds(3);
    EXPECT_TRUE(p.speedUpActivated);
    EXPECT_FLOAT_EQ(p.Energy(), 10);
    EXPECT_EQ(energyChanged, 0);
}

TEST_F(Vitals, JumpAndAttackSoundsFollowTheControllerButNotWhilePaused) {
    auto& a = scene.animal();
    // Two frames pass with one jump and one attack requested, and each sounds once, not once per
    // frame.
    a.SetJump(true);
    a.SetAttack1(true);
    scene.Frames(2);
    EXPECT_EQ(scene.Played("jump2"), 1);
    EXPECT_EQ(scene.AttackSounds(), 1);
    const auto& played = scene.world.Service<Engine::Audio>().silentBackend()->played().back();
    EXPECT_GE(played.volume, 0.5f);
    EXPECT_LE(played.volume, 0.7f);

    scene.world.time().SetTimeScale(0);
    // Called directly, so the silence comes from the sound methods themselves and not from a
    // controller that has stopped.
    scene.player().PlayJumpSound();
    scene.player().OnAttackSnd();
    scene.Frames(1);
    EXPECT_EQ(scene.Played("jump2"), 1);
    EXPECT_EQ(scene.AttackSounds(), 1);
}

// The switching is done by PlayerFixAnimalFall, which reacts to the time controller. The
// controller is running again before the guard is destroyed, so the last check begins from the
// enabled state.
TEST_F(Vitals, PausingSwitchesTheControllerOffAndResumingBackOn) {
    auto& a = scene.animal();
    ASSERT_TRUE(a.enabled());
    scene.time->Pause();
    EXPECT_FALSE(a.enabled());
    scene.time->Resume();
    EXPECT_TRUE(a.enabled());
    // Once the guard is gone, pausing leaves the controller alone.
    scene.world.Destroy(*scene.objects.object->GetComponent<PlayerFixAnimalFall>());
    scene.time->Pause();
    EXPECT_TRUE(a.enabled());
}

}  // namespace
}  // namespace PlayerTests
