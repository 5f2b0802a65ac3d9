/*
 * Checks two components that read the hub's data: one shows the coins in a label, the other adds
 * XP to character records. Each needs a world step to get started, and the data it looks for at
 * that point must already exist.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "progression/MoneyTextRefresh.h"
#include "progression/SkillController.h"

namespace {

using namespace Quillomb;
using CharacterSkills = Skills::SkillData::CharacterSkills;

class ControllersTest : public ProgressionTest::HubTest {};

TEST_F(ControllersTest, MoneyLabelFollowsCoinsUntilDestroyed) {
    money().SetMoney(12);
    auto& label = world.CreateObject("coins").AddComponent<Engine::Text>();
    auto& refresh = world.CreateObject("refresh").AddComponent<Data::MoneyTextRefresh>();
    refresh.moneyText = Engine::Ref<Engine::Text>(label);
    // This step fills the label for the first time. The later change to 40 shows without another
    // step, through the money event.
    world.Step(0.1);
    EXPECT_EQ(label.text, "12");
    money().SetMoney(40);
    EXPECT_EQ(label.text, "40");
    // The label sits on another object and survives. Keeping 40 shows that the listener left
    // together with its component.
    world.Destroy(refresh.gameObject());
    money().SetMoney(7);
    EXPECT_EQ(label.text, "40");
    EXPECT_FALSE(money().MoneyChanged.HasSubscribers());
}

TEST_F(ControllersTest, SkillControllerAddsXpToThePlayerRecordItFoundOnItsFirstFrame) {
    skills().characters.Add(std::make_shared<CharacterSkills>(
        "Hero", Skills::SkillData::CharType::Player, Skills::SkillData::Gender::Female));
    auto consort = std::make_shared<CharacterSkills>("Mate", Skills::SkillData::CharType::Consort,
                                                     Skills::SkillData::Gender::Male);
    skills().characters.Add(consort);
    auto& controller = world.CreateObject("skills").AddComponent<Skills::SkillController>();
    // The player record is looked up in this step, so it has to be in the catalogue before.
    world.Step(0.1);
    ASSERT_TRUE(controller.playerSkills);
    EXPECT_EQ(controller.playerSkills->Name(), "Hero");
    controller.AddXpToPlayer(60);
    EXPECT_EQ(controller.playerSkills->CurrentXp(), 60);
    // 120 XP reaches level 2 and uses up 100, and the remaining 20 counts towards the next level.
    controller.AddXpToCharacter(consort, 120);
    EXPECT_EQ(consort->Level(), 2);
    EXPECT_EQ(consort->CurrentXp(), 20);
}

}  // namespace
