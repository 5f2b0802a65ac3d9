/*
 * Gives each test a fresh world with one GameData object in it and fills that object from the
 * content folder before the test body runs. The accessors then reach the catalogues through the
 * hub.
 */
#pragma once
// A world with the game-data hub holding the shipped catalogues.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ContentDir.h"
#include "content/DataAssets.h"
#include "engine/core/World.h"
#include "progression/GameData.h"

namespace ProgressionTest {

using TestSupport::ContentDir;

class HubTest : public ::testing::Test {
  protected:
    Engine::World world{7};
    // Belongs to the world's object and is null until SetUp has run, so the accessors below can't
    // be used earlier.
    Quillomb::Data::GameData* hub = nullptr;

    void SetUp() override {
        auto assets = Quillomb::Content::LoadDataAssets(ContentDir());
        auto& go = world.CreateObject("GameData");
        hub = &go.AddComponent<Quillomb::Data::GameData>();
        // The hub shares these catalogues with the loader's result, which may go away when SetUp
        // ends.
        hub->upgradeData = assets.upgradeData;
        hub->customiztionData = assets.customiztionData;
        hub->moneyData = assets.moneyData;
        hub->levelData = assets.levelData;
        hub->skillData = assets.skillData;
    }
    Quillomb::Menu::Upgrades::UpgradeData& upgrades() { return *hub->upgradeData; }
    Quillomb::Menu::Customization::CustomizationData& looks() { return *hub->customiztionData; }
    Quillomb::Data::MoneyData& money() { return *hub->moneyData; }
    Quillomb::Data::Levels::LevelData& levels() { return *hub->levelData; }
    Quillomb::Skills::SkillData& skills() { return *hub->skillData; }
};

}  // namespace ProgressionTest
