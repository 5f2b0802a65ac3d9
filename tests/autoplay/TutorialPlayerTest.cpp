/*
 * Steps a whole game at 30 frames a second from an empty data folder and checks it after three
 * stretches: the tutorial, a tip window raised by one event, and free play. Two components on one
 * object do the playing; the test loads the scene, raises the event and reads the shared game
 * data. Each stretch starts from the state the one before left, so their order matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ShippedGame.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/TutorialPlayer.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "play/GameState.h"
#include "progression/GameData.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialTipAfterMakingFamily.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

using TestSupport::ContentDir;

// A fresh data folder is a first launch: the scripted player confirms the dialog, plays the
// whole tutorial, closes a tip window and then plays on.
TEST(TutorialPlayerTest, GetsThroughTheFirstLaunchTheTutorialAndATipAndPlaysOn) {
    // Declared outside the inner block, so the game is torn down before the folder it was started
    // on.
    const TestSupport::ScratchFolder folder("quillomb-tutorialplayer");
    {
        TestSupport::GameStart start;
        start.seed = 2;
        const auto started = TestSupport::StartShippedGame(folder.path(), start);
        Engine::World& world = *started;
        Engine::GameObject& go = world.CreateObject("AutoPlayer");
        // Comes before the scene is loaded, so that the object with both components lives on into
        // it.
        world.DontDestroyOnLoad(go);
        auto& bot = go.AddComponent<Autoplay::AutoPlayer>();
        auto& player = go.AddComponent<Autoplay::TutorialPlayer>();
        player.name = "Brask";
        player.female = true;
        world.scenes().LoadScene("game");
        constexpr double kFrame = 1.0 / 30;
        const auto& looks = *Data::GameData::Instance()->customiztionData;
        // About 3600 frames at most; the flag is read anew before each, and a tutorial that gets
        // stuck fails below instead of hanging.
        for (int i = 0; i < static_cast<int>(120 / kFrame) && looks.showTutorial; ++i)
            world.Step(kFrame);
        EXPECT_TRUE(player.dialogConfirmed);
        EXPECT_FALSE(looks.firstLaunch);
        EXPECT_FALSE(looks.showTutorial)
            << "stopped at step " << world.FindObjectOfType<Game::Tutorial>()->stepNum;
        const auto record = Data::GameData::Instance()->skillData->GetPlayerStats();
        EXPECT_EQ(record->Name(), "Brask");
        EXPECT_EQ(record->gender, Skills::SkillData::Gender::Female);
        // Twelve steps: the two taps may be repeated until their step moves on.
        EXPECT_GE(player.tutorialActions, 12);

        Game::GameState::instance()->CallFamilyMade();
        for (int i = 0; i < static_cast<int>(6 / kFrame); ++i)
            world.Step(kFrame);
        EXPECT_EQ(player.tipsClosed, 1);
        EXPECT_FALSE(world.FindObjectOfType<TutorialTipAfterMakingFamily>()->shownTip);
        EXPECT_EQ(world.time().timeScale(), 1.0f);

        // Kills made during the tutorial are taken off by this starting count.
        const int kills = bot.TotalKills();
        for (int i = 0; i < static_cast<int>(90 / kFrame); ++i)
            world.Step(kFrame);
        EXPECT_GT(bot.TotalKills(), kills);
    }
}

}  // namespace
