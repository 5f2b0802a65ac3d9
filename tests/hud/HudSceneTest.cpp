/*
 * Starts the shipped game in a scratch folder, loads its game scene and checks that the HUD there
 * is wired to the scene's player, money record and score. References are checked first, since the
 * later steps dereference them. Then money, food, score and health are changed through the game's
 * own objects and read back from the graphics, and at the end the log must hold no errors.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ShippedGame.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Graphics.h"
#include "hud/GUIComboCounter.h"
#include "hud/HUDController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

using TestSupport::ContentDir;

// The built game scene: its HUD follows the scene's player, coins and score.
TEST(HudInTheGameScene, FollowsThePlayerTheCountersAndTheScore) {
    // The folder is declared outside the inner block, so the world is destroyed before the folder
    // is.
    const TestSupport::ScratchFolder folder("quillomb-hud");
    {
        const auto started = TestSupport::StartShippedGame(folder.path());
        Engine::World& world = *started;
        world.scenes().LoadScene("game");
        world.Run(3, 0.1);

        auto* game = Game::GameState::instance();
        ASSERT_NE(game, nullptr);
        auto* hud = game->hud.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->player);
        EXPECT_EQ(hud->player.get(), game->player.get());
        for (auto* image : {hud->healthImage.get(), hud->energyImage.get(),
                            hud->healthIconImage.get(), hud->energyIconImage.get()})
            ASSERT_NE(image, nullptr);
        ASSERT_TRUE(hud->coinsText && hud->foodText && hud->xpBottomImageRectTransform &&
                    hud->energyParentRectTransform);
        EXPECT_FLOAT_EQ(hud->healthImage->fillAmount(), 1.0f);

        auto* money = Data::GameData::Instance()->moneyData.get();
        EXPECT_EQ(hud->coinsText->text, std::to_string(money->Money()));
        // The starting amounts come from the game's data, so the changes are relative and the
        // labels are compared with the record.
        money->SetMoney(money->Money() + 5);
        EXPECT_EQ(hud->coinsText->text, std::to_string(money->Money()));
        money->SetFood(money->Food() + 2);
        EXPECT_EQ(hud->foodText->text, std::to_string(money->Food()));

        auto* combo = world.FindObjectOfType<Game::GUIComboCounter>();
        ASSERT_NE(combo, nullptr);
        const int before = game->Scores();
        game->AddScores(15);
        // As the first report it makes a combo of 1, after which the score must have grown.
        EXPECT_EQ(combo->ComboCount(), 1);
        EXPECT_GT(game->Scores(), before);
        auto* total = world.Find("TotalScores");
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->GetComponent<Engine::Text>()->text, std::to_string(game->Scores()));

        int deaths = 0;
        game->Dead.Add([&] { ++deaths; });
        Game::Player& player = *game->player;
        player.SetHealth(player.MaxHealth() / 2);
        // Half of the maximum gives 0.5 whatever the scene's maximum health is, and a living
        // player reports no death.
        EXPECT_FLOAT_EQ(hud->healthImage->fillAmount(), 0.5f);
        EXPECT_EQ(deaths, 0);
        player.SetHealth(-1);
        EXPECT_FLOAT_EQ(hud->healthImage->fillAmount(), 0.0f);
        EXPECT_EQ(deaths, 1);
        world.Run(3, 0.1);
        // Errors logged at any point since the start fail the test; entries of other levels are
        // let through.
        for (const auto& e : world.log().Entries())
            EXPECT_NE(e.level, Engine::LogLevel::Error) << e.text;
    }
}

}  // namespace
