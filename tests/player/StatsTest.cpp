/*
 * Checks how skill points, upgrade levels and family records become health, energy, damage and
 * speed. The player's stats are computed on the first frame and again when a family record comes
 * or goes or when UpgradeController::Upgraded is raised. A family member's stats are computed in
 * Setup and afterwards follow its own spent points and the same event. That event is static and
 * outlives each scene, so listeners have to leave it when they are disabled or their world ends.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "player/IMemberStats.h"
#include "player/SkillUpgrade.h"
#include "shop/UpgradeController.h"

namespace PlayerTests {
namespace {

using Quillomb::Menu::Upgrades::UpgradeController;

// Walk, trot and run are expected to share one bonus.
void ExpectGaits(const Engine::Animal& a, float bonus) {
    EXPECT_FLOAT_EQ(a.walkSpeed.additiveSpeed, bonus);
    EXPECT_FLOAT_EQ(a.trotSpeed.additiveSpeed, bonus);
    EXPECT_FLOAT_EQ(a.runSpeed.additiveSpeed, bonus);
}

TEST(PlayerStats, DefaultsForAFreshPlayer) {
    PlayerScene scene;
    scene.Frames(1);
    auto& p = scene.player();
    EXPECT_FLOAT_EQ(p.MaxEnergy(), 20);
    EXPECT_FLOAT_EQ(p.Energy(), 20);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 20);
    EXPECT_FLOAT_EQ(p.Health(), 20);
    EXPECT_FLOAT_EQ(p.Damage(), 1);
    ExpectGaits(scene.animal(), 0);
    EXPECT_FLOAT_EQ(scene.stats().currentHunterChanceToGetMoreFood, 0.05f);
}

// Points and levels are set before Build, so the first frame already uses them. Energy is 20 + 2 *
// 5 = 30, and health is 20 plus 2 for each life level and 5 for each life point, 29 in all. Damage
// is 1, plus 0.5 for the power level and 0.5 for each of the three attack points.
TEST(PlayerStats, SkillPointsAndUpgradeLevelsEnterTheFormulas) {
    PlayerScene scene(false, false);
    scene.hero->skillEnergyPoints = 2;
    scene.hero->skillLifePoints = 1;
    scene.hero->skillAttackPoints = 3;
    scene.SetLevel("runnerUpgrName", 3);
    scene.SetLevel("lifeUpgradeName", 2);
    scene.SetLevel("powerUpgrName", 1);
    scene.SetLevel("hunterUpgrName", 1);
    scene.Build();
    scene.Frames(1);
    auto& p = scene.player();
    EXPECT_FLOAT_EQ(p.MaxEnergy(), 30);
    EXPECT_FLOAT_EQ(p.Energy(), 30);
    ExpectGaits(scene.animal(), 0.7f);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 20 + 2 * 2 + 1 * 5);
    EXPECT_FLOAT_EQ(p.Damage(), 1 + 0.5f + 1.5f);
    EXPECT_FLOAT_EQ(scene.stats().currentHunterChanceToGetMoreFood, 0.25f);
}

// No frame and no shop event is needed here: the catalogue's own change recomputes at once. Attack
// points add 1 health each, so 4 gives 24, another 1 gives 25, and removing the mate leaves 21.
TEST(PlayerStats, FamilyAttackPointsAddHealthWhenMembersComeAndGo) {
    PlayerScene scene;
    scene.Frames(1);
    auto& p = scene.player();
    auto mate = scene.AddMember(CharType::Consort, 2, 4, 1);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 24);
    scene.AddMember(CharType::Baby, 3, 1, 0);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 25);  // only attack points count, life points do not
    EXPECT_FLOAT_EQ(p.Health(), 25);
    scene.skills->characters.Remove(mate);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 21);
}

TEST(PlayerStats, ABuyWhileWoundedRefillsHealthAndEnergy) {
    PlayerScene scene;
    scene.Frames(1);
    auto& p = scene.player();
    // Health is 8 and energy 3 when the purchase arrives, so the full values afterwards come from
    // the recompute and not from an untouched player.
    p.GetHit(nullptr, 12);
    p.SetEnergy(3);
    scene.SetLevel("lifeUpgradeName", 1);
    UpgradeController::Upgraded.Raise();
    EXPECT_FLOAT_EQ(p.MaxHealth(), 22);
    EXPECT_FLOAT_EQ(p.Health(), 22);
    EXPECT_FLOAT_EQ(p.Energy(), 20);
}

TEST(PlayerStats, OwnSkillPointsWaitForTheNextTrigger) {
    PlayerScene scene;
    scene.Frames(1);
    // AddSkillPoint spends an available point, so one is granted first. The player's maximum stays
    // at 20 until the event brings it to 25.
    scene.hero->skillPointsAvailable = 1;
    scene.hero->AddSkillPoint(SkillData::Skill::Energy);
    EXPECT_FLOAT_EQ(scene.player().MaxEnergy(), 20);
    UpgradeController::Upgraded.Raise();
    EXPECT_FLOAT_EQ(scene.player().MaxEnergy(), 25);
}

TEST(PlayerStats, DisabledStatsStopListeningForGood) {
    PlayerScene scene;
    scene.Frames(1);
    auto& p = scene.player();
    // Disabling drops both subscriptions, and enabling does not restore them. A live listener
    // would have refilled energy to 20 and raised health to 24 for the consort's 4 attack points.
    scene.stats().SetEnabled(false);
    p.SetEnergy(3);
    UpgradeController::Upgraded.Raise();
    scene.AddMember(CharType::Consort, 0, 4, 0);
    EXPECT_FLOAT_EQ(p.Energy(), 3);
    EXPECT_FLOAT_EQ(p.MaxHealth(), 20);
    scene.stats().SetEnabled(true);
    UpgradeController::Upgraded.Raise();
    EXPECT_FLOAT_EQ(p.Energy(), 3);
}

TEST(PlayerStats, TheShopEventForgetsItsListenersWhenTheWorldEnds) {
    {
        // The inner block ends the scene, and with it the world, before the second count. The
        // count of 1 also depends on earlier tests having left no listener behind.
        PlayerScene scene;
        scene.Frames(1);
        EXPECT_EQ(UpgradeController::Upgraded.Count(), 1u);
    }
    EXPECT_EQ(UpgradeController::Upgraded.Count(), 0u);
    UpgradeController::Upgraded.Raise();  // nothing left to call
}

// A family member's companion, reduced to the stats it receives.
struct Member : Engine::Component, Quillomb::Skills::IMemberStats {
    float maxHealth = 10, health = 10, damage = 1;
    void SetMaxHealth(float v) override { maxHealth = v; }
    void SetHealth(float v) override { health = v; }
    void SetDamage(float v) override { damage = v; }
};

// `scene` comes first because the references below are initialised from its world. Setup fetches
// the stats receiver through `addMemberStats`, and `added` counts those calls. member()
// dereferences the component, so it may be used only after Setup has run.
struct MemberStats : ::testing::Test {
    PlayerScene scene;
    Engine::GameObject& go = scene.world.CreateObject("Consort");
    Engine::Animal& animal = go.AddComponent<Engine::Animal>();
    Quillomb::Skills::SkillUpgrade& upgrade = go.AddComponent<Quillomb::Skills::SkillUpgrade>();
    int added = 0;

    void SetUp() override {
        upgrade.addMemberStats = [this](Engine::GameObject& o) -> Quillomb::Skills::IMemberStats* {
            ++added;
            return &o.AddComponent<Member>();
        };
    }
    Member& member() { return *go.GetComponent<Member>(); }
};

// Health is 30 + 2 for the life level + 2 * 5 for the life points = 42. The 35 and 34 in the tests
// below follow the same sum.
TEST_F(MemberStats, LifeAttackAndEnergyPointsWithSharedUpgrades) {
    scene.SetLevel("lifeUpgradeName", 1);
    scene.SetLevel("powerUpgrName", 2);
    scene.SetLevel("runnerUpgrName", 1);
    upgrade.Setup(scene.AddMember(CharType::Consort, 2, 3, 2));
    EXPECT_EQ(added, 1);  // the companion is added when missing
    EXPECT_FLOAT_EQ(member().maxHealth, 42);
    EXPECT_FLOAT_EQ(member().health, 42);
    EXPECT_FLOAT_EQ(member().damage, 2.4f);
    ExpectGaits(animal, 0.5f);
    EXPECT_TRUE(upgrade.setuped);
}

TEST_F(MemberStats, ASecondSetupChangesNothing) {
    auto first = scene.AddMember(CharType::Baby, 1, 1, 0);
    upgrade.Setup(first);
    // A wound that a second Setup would heal. Health staying at 3 shows that the stats were not
    // applied again, beyond the record staying the first one.
    member().health = 3;
    upgrade.Setup(scene.AddMember(CharType::Consort, 5, 5, 5));
    EXPECT_EQ(upgrade.skills, first);
    EXPECT_FLOAT_EQ(member().health, 3);
    EXPECT_FLOAT_EQ(member().maxHealth, 35);
    EXPECT_EQ(added, 1);
}

TEST_F(MemberStats, SpentPointsAndPurchasesRecomputeUntilDisabled) {
    auto baby = scene.AddMember(CharType::Baby, 0, 0, 0);
    baby->skillPointsAvailable = 2;
    upgrade.Setup(baby);
    // Unlike the player's own points, a member's spent point is meant to count without waiting for
    // the shop event.
    baby->AddSkillPoint(SkillData::Skill::Attack);
    EXPECT_FLOAT_EQ(member().damage, 1);
    scene.SetLevel("lifeUpgradeName", 2);
    UpgradeController::Upgraded.Raise();
    EXPECT_FLOAT_EQ(member().maxHealth, 34);
    upgrade.SetEnabled(false);
    // With the listener still active, the life point would have raised 34 to 39.
    baby->AddSkillPoint(SkillData::Skill::Life);
    UpgradeController::Upgraded.Raise();
    EXPECT_FLOAT_EQ(member().maxHealth, 34);
}

}  // namespace
}  // namespace PlayerTests
