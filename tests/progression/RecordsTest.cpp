/*
 * Checks how the save records move values between themselves and the live catalogues of the hub.
 * Save copies live data into a record, Load writes a record back, and LoadDefault puts the live
 * data into its first-run state. The tests hand the records no hub; they find it themselves, so
 * the fixture's world must exist first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace {

using namespace Quillomb;
using ProgressionTest::HubTest;
using CharacterSkills = Skills::SkillData::CharacterSkills;
using CharType = Skills::SkillData::CharType;
using Gender = Skills::SkillData::Gender;

using RecordsTest = HubTest;

// Values are first moved away from their defaults, since a LoadDefault that did nothing would
// otherwise pass.
TEST_F(RecordsTest, DefaultsGiveTheFirstRunState) {
    upgrades().Item(1).currentUpgradeLevel = 3;
    levels().Item(0).completed = 2;
    looks().skins[0].bought = false;
    looks().skins[1].bought = true;
    looks().skinCurrentIndex = 2;
    looks().phenotype.tail = 9;
    money().SetMoney(50);

    Data::UpgradeSaveData().LoadDefault();
    Data::CustomizationSaveData().LoadDefault();
    Data::Levels::LevelSaveData().LoadDefault();
    Data::MoneySaveData().LoadDefault();
    Skills::SkillSaveData().LoadDefault();

    for (const auto& e : upgrades())
        EXPECT_EQ(e.CurrentUpgradeLevel(), 0);
    for (const auto& l : levels().levels)
        EXPECT_EQ(l->completed, 0);
    EXPECT_TRUE(looks().firstLaunch);
    EXPECT_TRUE(looks().showTutorial);
    // The first entry of a list is the one owned from the start, which matches the current indexes
    // being 0 below.
    for (auto* list : {&looks().magic, &looks().spots})
        for (std::size_t i = 0; i < list->size(); ++i)
            EXPECT_EQ((*list)[i].bought, i == 0);
    for (std::size_t i = 0; i < looks().skins.size(); ++i)
        EXPECT_EQ(looks().skins[i].bought, i == 0);
    EXPECT_EQ(looks().skinCurrentIndex, 0);
    EXPECT_EQ(looks().magicCurrentIndex, 0);
    EXPECT_EQ(looks().spotCurrentIndex, 0);
    EXPECT_EQ(looks().phenotype, Menu::Customization::CustomizationData::Phenotype());
    EXPECT_EQ(money().Money(), 0);
    EXPECT_EQ(money().Food(), 0);
    ASSERT_EQ(skills().characters.Count(), 1u);
    const auto& player = *skills().characters[0];
    EXPECT_EQ(player.Name(), "Player");
    EXPECT_EQ(player.charType, CharType::Player);
    EXPECT_EQ(player.gender, Gender::Male);
    EXPECT_EQ(player.Level(), 1);
    EXPECT_EQ(player.CurrentXp(), 0);
    EXPECT_EQ(player.SkillPointsAvailable() + player.LifeSkillPoints() +
                  player.EnergySkillPoints() + player.AttackSkillPoints(),
              0);
}

// Both Load and LoadDefault raise the events, so listeners follow a load like any other change,
// money first.
TEST_F(RecordsTest, MoneyLoadRaisesMoneyThenFoodOnceEach) {
    Data::MoneySaveData record;
    record.gold = 12;
    record.food = 4;
    std::vector<std::string> log;
    money().MoneyChanged.Add([&] { log.push_back("money" + std::to_string(money().Money())); });
    money().FoodChanged.Add([&] { log.push_back("food" + std::to_string(money().Food())); });
    record.Load();
    EXPECT_EQ(log, (std::vector<std::string>{"money12", "food4"}));
    log.clear();
    record.LoadDefault();
    EXPECT_EQ(log, (std::vector<std::string>{"money0", "food0"}));
}

TEST_F(RecordsTest, SkillRecordsStoreSubscriberFreeCopiesAndLoadReplacesTheList) {
    auto player = std::make_shared<CharacterSkills>("Player", 3, 1, 0, 2, 4, 120, CharType::Player,
                                                    Gender::Female);
    int raised = 0;
    player->XpChanged.Add([&] { ++raised; });
    skills().characters.Add(player);
    skills().characters.Add(
        std::make_shared<CharacterSkills>("Mate", CharType::Consort, Gender::Male));

    Skills::SkillSaveData record;
    record.Save();
    ASSERT_EQ(record.characters.size(), 2u);
    EXPECT_NE(record.characters[0], player);
    // The copy goes from 120 to 125 XP; the live player keeps 120 and its subscriber hears
    // nothing.
    record.characters[0]->AddXp(5);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(player->CurrentXp(), 120);

    // Subscribed on the list that Load is about to replace, so adding the characters to it one by
    // one would be counted.
    int added = 0;
    skills().characters.Added.Add([&] { ++added; });
    record.Load();
    EXPECT_EQ(added, 0);  // bulk insertion, and a new list without the old subscribers
    EXPECT_FALSE(skills().characters.Added.HasSubscribers());
    ASSERT_EQ(skills().characters.Count(), 2u);
    EXPECT_EQ(skills().characters[0], record.characters[0]);  // the stored objects become live
    EXPECT_EQ(skills().characters[1]->Name(), "Mate");
    // 125 is the stored copy's XP from above, not the 120 of the player that was live before the
    // load.
    EXPECT_EQ(skills().GetPlayerStats()->CurrentXp(), 125);
}

TEST_F(RecordsTest, ShortStoredArraysKeepLiveDefaultsAndLongOnesAreCutToTheCatalogue) {
    Data::UpgradeSaveData().LoadDefault();
    Data::CustomizationSaveData().LoadDefault();
    Data::Levels::LevelSaveData().LoadDefault();
    const std::size_t upgradeCount = upgrades().elements.size();
    const std::size_t levelCount = levels().levels.size();
    const std::size_t skinCount = looks().skins.size();
    // The checks below need a second entry, as that is the one a one-element array leaves alone.
    ASSERT_GE(upgradeCount, 2u);
    ASSERT_GE(levelCount, 2u);
    ASSERT_GE(skinCount, 2u);

    Data::UpgradeSaveData shortUpgrades;
    shortUpgrades.currentUpgradeLevel = {4};
    shortUpgrades.Load();
    EXPECT_EQ(upgrades().Item(0).CurrentUpgradeLevel(), 4);
    EXPECT_EQ(upgrades().Item(1).CurrentUpgradeLevel(), 0);

    Data::Levels::LevelSaveData longLevels;
    longLevels.completedLevels.assign(levelCount + 3, 6);
    longLevels.Load();
    for (const auto& l : levels().levels)
        EXPECT_EQ(l->completed, 6);
    EXPECT_EQ(levels().Count(), static_cast<int>(levelCount));

    Data::CustomizationSaveData looksRecord;
    // Save fills the whole record first; the lines below then change just the bought lists, so
    // Load writes the other fields back as they were.
    looksRecord.Save();
    looksRecord.boughtSkins = {false};                               // shorter: the rest stay
    looksRecord.boughtSpots.assign(looks().spots.size() + 5, true);  // longer: surplus ignored
    // An empty list is the shortest case: magic[0] keeps the true that the defaults gave it.
    looksRecord.boughtMagic.clear();
    looksRecord.Load();
    EXPECT_FALSE(looks().skins[0].bought);
    EXPECT_FALSE(looks().skins[1].bought);
    for (const auto& s : looks().spots)
        EXPECT_TRUE(s.bought);
    EXPECT_TRUE(looks().magic[0].bought);
    EXPECT_EQ(looks().spots.size(), looksRecord.boughtSpots.size() - 5);

    // Save takes its length from the catalogue, so a short array is full length again after the
    // next save.
    Data::UpgradeSaveData back;
    back.Save();
    EXPECT_EQ(back.currentUpgradeLevel.size(), upgradeCount);
}

// The record says tusk where live data says magic, and spots where it says spot; three different
// numbers would show a mix-up.
TEST_F(RecordsTest, CustomizationRecordMapsTheRenamedIndexes) {
    looks().magicCurrentIndex = 2;
    looks().skinCurrentIndex = 1;
    looks().spotCurrentIndex = 3;
    looks().phenotype.ears = 40;
    looks().firstLaunch = false;
    looks().showTutorial = true;
    Data::CustomizationSaveData record;
    record.Save();
    EXPECT_EQ(record.tuskCurrentIndex, 2);
    EXPECT_EQ(record.skinCurrentIndex, 1);
    EXPECT_EQ(record.spotsCurrentIndex, 3);
    EXPECT_EQ(record.phenotype.ears, 40);
    looks().phenotype.ears = 1;  // the record holds its own copy
    EXPECT_EQ(record.phenotype.ears, 40);

    // Resets the live data through another record, so that the values checked below must come from
    // record.Load().
    Data::CustomizationSaveData().LoadDefault();
    record.Load();
    EXPECT_EQ(looks().magicCurrentIndex, 2);
    EXPECT_EQ(looks().skinCurrentIndex, 1);
    EXPECT_EQ(looks().spotCurrentIndex, 3);
    EXPECT_EQ(looks().phenotype.ears, 40);
    EXPECT_FALSE(looks().firstLaunch);
    EXPECT_TRUE(looks().showTutorial);
}

// Load, Save and LoadDefault have no effect when Data() is null, so gold stays 5. This also needs
// a hub from an earlier test in the same process to be no longer found once its world is gone.
TEST(RecordsWithoutHub, DoNothing) {
    Engine::World world;
    Data::MoneySaveData record;
    EXPECT_EQ(record.Data(), nullptr);
    record.gold = 5;
    record.Load();
    record.Save();
    record.LoadDefault();
    EXPECT_EQ(record.gold, 5);
}

}  // namespace
