/*
 * Runs one seeded game headless for twelve simulated minutes with scripted players at the
 * controls, then compares what the family player counted with what the game saved. The scripted
 * players share one object and act only while the world is stepped. The checks read three places
 * that must agree: the family player's counters, the character records in the skill data and the
 * family objects in the scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ShippedGame.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/FamilyPlayer.h"
#include "autoplay/QuestPlayer.h"
#include "autoplay/TutorialPlayer.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "family/ConsortFamily.h"
#include "progression/GameData.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;
using Skills::SkillData;

using TestSupport::ContentDir;

TEST(FamilyPlayerTest, TheScriptedPlayerMakesAFamilyAndSpendsItsPointsThroughTheScreen) {
    // Declared outside the inner block, so the world that uses this folder is destroyed before it.
    const TestSupport::ScratchFolder folder("quillomb-familyplayer");
    {
        TestSupport::GameStart start;
        start.seed = 1;
        const auto started = TestSupport::StartShippedGame(folder.path(), start);
        Engine::World& world = *started;
        Engine::GameObject& go = world.CreateObject("AutoPlayer");
        // Without this, loading the game scene below would destroy the object and leave the
        // references to its components dangling.
        world.DontDestroyOnLoad(go);
        go.AddComponent<Autoplay::AutoPlayer>();
        go.AddComponent<Autoplay::TutorialPlayer>();
        auto& family = go.AddComponent<Autoplay::FamilyPlayer>();
        // The level-up windows of the play pause it until closed; this part closes them (and
        // turns quest offers down).
        auto& quests = go.AddComponent<Autoplay::QuestPlayer>();
        quests.acceptQuests = false;
        quests.seekGivers = false;
        world.scenes().LoadScene("game");
        constexpr double kFrame = 1.0 / 30;
        // About 21,600 steps, counted in frames rather than game time, so stretches paused by an
        // open window use them up too.
        for (int i = 0; i < static_cast<int>(12 * 60 / kFrame); ++i)
            world.Step(kFrame);
        // Whatever it was doing on the screen, it closes it again.
        for (int i = 0; i < 300 && world.time().timeScale() == 0; ++i)
            world.Step(kFrame);
        EXPECT_EQ(world.time().timeScale(), 1);

        const SkillData& skills = *Data::GameData::Instance()->skillData;
        EXPECT_EQ(family.familiesMade, 1);
        ASSERT_EQ(skills.GetCharsOfType(SkillData::CharType::Consort).size(), 1u);
        EXPECT_FALSE(world.FindObjectsOfType<Family::ConsortFamily>().empty());
        const auto player = skills.GetPlayerStats();
        ASSERT_GE(player->Level(), 3) << "too short a play to test the babies";
        EXPECT_GE(family.babiesMade, 1);
        EXPECT_EQ(skills.GetCharsOfType(SkillData::CharType::Baby).size(),
                  static_cast<std::size_t>(family.babiesMade));
        EXPECT_GT(family.skillPointsSpent, 0);
        // Each level above the first gives one point, spent or still free: at level 3 the four
        // numbers add up to 2.
        EXPECT_EQ(player->LifeSkillPoints() + player->AttackSkillPoints() +
                      player->EnergySkillPoints() + player->SkillPointsAvailable(),
                  player->Level() - 1);
        // The points are spent within a visit or two of being earned.
        EXPECT_LE(player->SkillPointsAvailable(), 1);
    }
}

}  // namespace
