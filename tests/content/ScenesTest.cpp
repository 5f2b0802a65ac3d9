/*
 * Runs the shipped game's menu and play scenes frame by frame, pressing buttons by object name and
 * checking what is left standing after each scene change. Most tests share one pattern: load a
 * scene, mark the player as returning before the frames in which the game scene starts, step the
 * world, then look at windows, labels, counters and the instances that outlive a scene. Scene
 * changes take effect while the world is stepped, so the tests wait for them in bounded loops. One
 * test needs no world: it writes a values file, damages one value at a time and checks which field
 * the loader blames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "ads/AdController.h"
#include "ads/AppodealAd.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/pool/ObjectPool.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "hud/PopupController.h"
#include "hud/TextMesh.h"
#include "items/CoinItem.h"
#include "menu/MapController.h"
#include "play/GameState.h"
#include "play/SceneLoader.h"
#include "progression/GameData.h"
#include "settings/SoundController.h"
#include "utils/MainThreadDispatcher.h"
#include "wildlife/AnimalBotBase.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

using TestSupport::ContentDir;

// Each test gets its own world, started with seed 5 over its own scratch folder, so no saved
// progress passes from one test to the next.
class ScenesTest : public ::testing::Test {
  protected:
    TestSupport::ScratchFolder folder{"quillomb-scenes"};
    // Must stay below the folder member: members are initialised in the order they are declared,
    // and this one reads the folder's path.
    fs::path dir = folder.path();
    std::unique_ptr<Engine::World> owned;
    // Borrowed from the owning pointer above for shorter test code. It is not to be used after
    // TearDown.
    Engine::World* world = nullptr;

    void SetUp() override {
        TestSupport::GameStart start;
        start.seed = 5;
        owned = TestSupport::StartShippedGame(folder.path(), start);
        world = owned.get();
    }
    // The world goes here, while the scratch folder it was started on still exists; the folder
    // member is destroyed only with the fixture.
    void TearDown() override { owned.reset(); }
    // For an object that exists and carries a button. The name is reported with EXPECT because the
    // ASSERT macros return without a value, which a function returning a reference cannot do.
    Engine::Button& ButtonNamed(const char* name) {
        auto* go = world->Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<Engine::Button>();
    }
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default of 100 frames at 0.1 gives a change ten seconds of frames to happen. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void StepUntil(const std::function<bool()>& done, int frames = 100) {
        for (int i = 0; i < frames && !done(); ++i)
            world->Step(0.1);
        ASSERT_TRUE(done());
    }
    void StepUntilScene(const std::string& name) {
        StepUntil([&] { return world->scenes().activeSceneName() == name; });
    }
    // Passing true takes in inactive objects as well, so a second copy that is merely hidden still
    // counts.
    template <class T>
    std::size_t Count() {
        return world->FindObjectsOfType<T>(true).size();
    }
};

// One long walk from menu to game to menu to game. The instance pointers taken on the way are
// compared again at the end, so the steps depend on each other and on their order.
TEST_F(ScenesTest, MenuToGameAndBackKeepsTheFirstGameDataAndItsHelpers) {
    world->scenes().LoadScene("menu");
    world->Step(0.1);
    auto* data = Data::GameData::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->saveData);

    // Settings open and close; play goes through the loading screen.
    ButtonNamed("SettingsButton").Click();
    // No step between click and check: the panel has to be there, and after closing gone, within
    // the click itself.
    ASSERT_NE(world->Find("SettingsPanel"), nullptr);
    ButtonNamed("CloseSettingsButton").Click();
    EXPECT_EQ(world->Find("SettingsPanel"), nullptr);
    // Set before the frame that brings the game scene: its objects start in that frame.
    TestSupport::AsReturningPlayer(*world);
    ButtonNamed("PlayButton").Click();
    EXPECT_NE(world->Find("LoadingScreen"), nullptr);
    // The game scene is built over frames behind the loading screen, whose bar fills with it.
    std::vector<float> fills;
    // Twenty frames at most. Arrival is checked before the bar is looked up, because in the frame
    // that brings the game the loading screen is already gone.
    for (int i = 0; i < 20; ++i) {
        world->Step(0.1);
        if (world->scenes().activeSceneName() == "game") break;
        auto* bar = world->Find("LoadingProgress");
        ASSERT_NE(bar, nullptr) << "the loading screen went before the game was there";
        fills.push_back(bar->GetComponent<Engine::Image>()->fillAmount());
    }
    ASSERT_EQ(world->scenes().activeSceneName(), "game");
    // Sorted order also holds for a bar that never moves, so the last fill must be above the first
    // as well, and five samples are asked for to make the order mean something.
    EXPECT_GE(fills.size(), 5u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_LT(fills.front(), fills.back());
    // Gone as the game arrives, before its first picture.
    EXPECT_EQ(world->Find("LoadingScreen"), nullptr);
    EXPECT_EQ(Count<Data::Levels::SceneLoader>(), 1u);
    world->Run(2, 0.1);

    EXPECT_EQ(Data::GameData::Instance(), data);
    EXPECT_EQ(Count<Data::GameData>(), 1u);
    // A Ref tests false once its object is destroyed. It is held across the scene changes to show
    // at the end that this hub did not survive.
    Engine::Ref<Game::GameState> game = Game::GameState::instance();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->hud);
    EXPECT_TRUE(game->adBreak);
    auto* dispatcher = Utils::MainThreadDispatcher::Instance();
    auto* adController = Ad::AdController::Instance();
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(adController, nullptr);
    // The cast brings both sides to the interface type, so the comparison is of the same kind of
    // pointer.
    EXPECT_EQ(adController->Network(), static_cast<Ad::IAdNetwork*>(Ad::AppodealAd::Instance()));
    EXPECT_EQ(Ad::AppodealAd::Instance()->AppKey(), "quillomb-android");

    // The scene's clips and map picture were handed over on the first frame.
    auto* sound = Sound::SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->soundDictionary.has_value());
    // Every name the game plays, synthesised or from the package, and the animals' voices.
    for (const char* name : {"Attack_snd",    "chpok",         "coin",
                             "countdown",     "eat",           "forestAmbient2LQ",
                             "getHit",        "get_hit",       "growl",
                             "hit1",          "hit2",          "hit3",
                             "hit4",          "jump",          "jump2",
                             "robotAttack",   "tarnelAttack1", "tarnelAttack2",
                             "tarnelAttack3", "win",           "boar_growl",
                             "goat_death",    "step_grass1",   "step_water1",
                             "splash"})
        EXPECT_TRUE(sound->soundDictionary->count(name)) << name;
    EXPECT_TRUE(sound->ambientSource->isPlaying());
    auto* map = world->FindObjectOfType<Game::MapController>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->MapSprite(), nullptr);
    EXPECT_EQ(map->MapSprite()->name(), "worldmap");
    for (const auto& e : world->log().Entries())
        EXPECT_NE(e.level, Engine::LogLevel::Error) << e.text;

    // Popups come from the pool templates.
    auto* popups = world->FindObjectOfType<Game::PopupController>();
    ASSERT_NE(popups, nullptr);
    // The plain popup is shown first and the XP popup second, which is why index 1 below is the XP
    // one.
    popups->Show({0, 1, 0}, "12", Engine::Color(1, 0, 0, 1), 2, 0);
    popups->ShowXp({0, 1, 0}, "+5", 2, 0);
    ASSERT_EQ(popups->popups.size(), 2u);
    EXPECT_EQ(popups->popups[1]->name, "PopupXp");
    EXPECT_EQ(popups->popups[1]->GetComponentInChildren<Game::TextMesh>()->text, "+5");
    // After 25 frames of 0.1, two and a half seconds, both popups must have left the list by
    // themselves.
    world->Run(25, 0.1);
    EXPECT_TRUE(popups->popups.empty());

    // Pause, then back to the menu: time stays stopped until the menu starts, which it does
    // as it arrives.
    ButtonNamed("PauseButton").Click();
    EXPECT_EQ(world->time().timeScale(), 0.0f);
    ButtonNamed("MenuButton").Click();
    EXPECT_EQ(world->time().timeScale(), 0.0f);
    // The scene change has to get through although the time scale is 0, so it must not wait on
    // scaled time.
    StepUntilScene("menu");
    EXPECT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_EQ(Data::GameData::Instance(), data);

    // A second play: every later copy of the persistent objects destroys itself.
    ButtonNamed("PlayButton").Click();
    StepUntilScene("game");
    world->Step(0.1);
    // Equal pointers show that the first instances are the ones that stayed; the counts of one
    // show that no later copy is left beside them.
    EXPECT_EQ(Data::GameData::Instance(), data);
    EXPECT_EQ(Utils::MainThreadDispatcher::Instance(), dispatcher);
    EXPECT_EQ(Ad::AdController::Instance(), adController);
    EXPECT_EQ(Count<Data::GameData>(), 1u);
    EXPECT_EQ(Count<Utils::MainThreadDispatcher>(), 1u);
    EXPECT_EQ(Count<Ad::AdController>(), 1u);
    EXPECT_EQ(Count<Ad::AppodealAd>(), 1u);
    EXPECT_FALSE(game);  // the first play's hub went with its scene
    EXPECT_NE(Game::GameState::instance(), nullptr);
}

TEST_F(ScenesTest, DeathShowsGameOverAndRestartGoesThroughTheAdBreak) {
    world->Service<Engine::Application>().SetDevelopmentBuild(true);  // in every build type
    world->scenes().LoadScene("game");
    TestSupport::AsReturningPlayer(*world);
    world->Run(2, 0.1);
    Engine::Ref<Game::GameState> game = Game::GameState::instance();
    ASSERT_TRUE(game);
    EXPECT_EQ(world->Find("GameOverScreen"), nullptr);
    EXPECT_EQ(world->Find("PauseScreen"), nullptr);
    EXPECT_EQ(world->Find("AdBreakWindow"), nullptr);
    // Death is reported twice in a row; the game over window and the restart must work all the
    // same.
    game->CharDied();
    game->CharDied();
    EXPECT_NE(world->Find("GameOverScreen"), nullptr);
    EXPECT_EQ(world->time().timeScale(), 0.0f);

    ButtonNamed("RestartButton").Click();  // a development build: the break is shown
    ASSERT_NE(world->Find("AdBreakWindow"), nullptr);
    // 2.6 seconds of frames end just before the break's follow-up runs, which then has five more
    // frames to come.
    world->Run(26, 0.1);
    EXPECT_EQ(world->scenes().activeSceneName(), "game");
    EXPECT_TRUE(game);  // the follow-up has not run yet
    // The scene's name cannot show the restart, since it is "game" before and after. The old hub's
    // Ref turning false does.
    StepUntil([&] { return !game; }, 5);
    EXPECT_NE(Game::GameState::instance(), nullptr);
    EXPECT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_EQ(world->Find("GameOverScreen"), nullptr);
}

// The ad controller outlives the play scene; a later play's shop video button still counts
// down a reward timeout.
TEST_F(ScenesTest, TheShopsVideoButtonCountsDownTheRewardTimeoutInEveryPlay) {
    // Both rounds run in the same world, so the second meets the ad controller left by the first,
    // along with a newly built shop button.
    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        world->Run(3, 0.1);
        auto* controller = Ad::AdController::Instance();
        ASSERT_NE(controller, nullptr);
        ButtonNamed("ShopButton").Click();
        world->Step(0.1);
        Engine::GameObject* reward = world->Find("RewardButton");
        ASSERT_NE(reward, nullptr);
        auto* label = reward->GetComponentInChildren<Engine::Text>();
        // The label's normal text is kept to compare with once the timeout is over.
        const std::string own = label->text;
        controller->StartAdTimeout();
        // Eleven frames make 1.1 seconds, enough for the countdown to read 1:59. The 1200 frames
        // after that add 120 seconds, which is more than the time still shown, so the label must
        // be back to its own text.
        world->Run(11, 0.1);
        EXPECT_EQ(label->text, "Next reward in 1:59");
        world->Run(1200, 0.1);
        EXPECT_EQ(label->text, own);
        EXPECT_TRUE(controller->IsButtonsWhichUseTimeoutAvailable());
    }
}

TEST(SceneValuesTest, AMissingOrWrongValueNamesItsField) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const fs::path dir =
        fs::temp_directory_path() / ("quillomb-scene-values-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A complete, valid set of values. Each case below changes one piece of it, so an error can
    // come only from that piece.
    const std::string good = R"({
      "ads": { "appodealAppKeyAndroid": "k" },
      "game": { "scoresMultilplier": 1.5, "comboCooldown": 3 },
      "popup": { "speed": 1, "prepared": 2 },
      "popupXp": { "speed": 1, "prepared": 2, "xpColor": [1, 0, 1, 1] },
      "sound": { "sources": 4, "ambientVolume": 0.5 },
      "rewards": { "secondsBeforeRewardSuggestion": 30 },
      "prize": { "minPrize": 5, "maxPrize": 9 },
      "links": { "storeHost": "https://store.example", "appId": "a.b", "facebookHost": "https://fb.example",
                 "vkHost": "https://vk.example", "twitterPage": "https://tw.example/m",
                 "crossPromoAppId": "c.d", "websiteUrl": "https://site.example",
                 "shareTitle": "", "shareDescription": "" } })";
    // The temporary stream is closed at the end of the statement, so the text is fully on disk
    // before the loader opens it.
    auto write = [&](const std::string& text) { std::ofstream(dir / "scenes.json") << text; };
    write(good);
    auto values = Content::LoadSceneValues(dir);
    EXPECT_FLOAT_EQ(values.scoresMultilplier, 1.5f);
    EXPECT_FLOAT_EQ(values.comboCooldown, 3);
    EXPECT_EQ(values.soundSources, 4);
    EXPECT_EQ(values.secondsBeforeRewardSuggestion, 30);
    EXPECT_EQ(values.links.StorePage(), "https://store.example/store/apps/details?id=a.b");
    // Each "from" must occur in the good text, or replace throws, and its first occurrence must be
    // the intended one. The speed text ends in "2 }," and so matches popup, not popupXp, where a
    // colour follows the 2. The maxPrize case sets 5 against a minPrize of 5: equal bounds are
    // refused too.
    struct Case {
        std::string from, to, field;
    } cases[] = {
        {R"("speed": 1, "prepared": 2 },)", R"("prepared": 2 },)", "popup.speed"},
        {R"("sources": 4)", R"("sources": 0)", "sound.sources"},
        {R"([1, 0, 1, 1])", R"([1, 0, 1])", "popupXp.xpColor"},
        {R"("k")", R"("")", "ads.appodealAppKeyAndroid"},
        {R"("comboCooldown": 3)", R"("comboCooldown": 0)", "game.comboCooldown"},
        {R"("https://vk.example")", R"("http://vk.example")", "links.vkHost"},
        {R"("https://store.example")", R"("https://store.example/")", "links.storeHost"},
        {R"("maxPrize": 9)", R"("maxPrize": 5)", "prize.maxPrize"},
        {R"("appId": "a.b")", R"("appId": "")", "links.appId"},
    };
    for (const auto& c : cases) {
        // Starts from the good text again each time, so the changes do not add up.
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        write(text);
        try {
            Content::LoadSceneValues(dir);
            ADD_FAILURE() << c.field;
        } catch (const Content::ContentError& e) {
            EXPECT_EQ(e.field(), c.field);
            EXPECT_EQ(e.file(), "scenes.json");
        }
    }
    fs::remove_all(dir);
}

TEST_F(ScenesTest, AMinuteOfTheGameSceneFillsTheWorldAroundThePlayerWithoutErrors) {
    world->scenes().LoadScene("game");
    TestSupport::AsReturningPlayer(*world);
    // 1200 frames of 0.05 make the minute.
    for (int i = 0; i < 1200; ++i)
        world->Step(0.05);
    EXPECT_GT(world->FindObjectsOfType<Game::AnimalBotBase>().size(), 0u);
    EXPECT_GT(world->FindObjectsOfType<Game::CoinItem>().size(), 0u);
    // The whole log is read at the end, so an error from any frame of the minute fails the test,
    // with its text in the message.
    for (const auto& e : world->log().Entries())
        EXPECT_NE(e.level, Engine::LogLevel::Error) << e.text;
}

TEST_F(ScenesTest, ThePlayersStrikeReachesAnAnimalInFrontOfIt) {
    world->scenes().LoadScene("game");
    TestSupport::AsReturningPlayer(*world);
    world->Run(2, 0.05);
    Engine::GameObject* player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Take a hare from the pool and stand it right in front of the player's jaws.
    Engine::Transform& body = player->transform();
    // The hare is placed 1.3 units along the player's own forward direction, so the test does not
    // depend on which way the player faces after the start.
    Engine::GameObject* hare = world->Service<Engine::ObjectPool>().Acquire(
        "hare", body.position() + body.forward() * 1.3f, Engine::Quaternion::identity());
    ASSERT_NE(hare, nullptr);
    auto* bot = hare->GetComponent<Game::AnimalBotBase>();
    ASSERT_NE(bot, nullptr);
    world->Step(0.05);
    // Read after one frame with the hare in the scene, so that what its first frame does to its
    // health is not taken for the strike.
    const float before = bot->CurrHealth();
    auto& input = world->Service<Engine::Input>();
    // Taps again before each frame and stops at the first change in health, with 40 frames, two
    // seconds, as the limit. The loop would also end on a rise, hence the check for less
    // afterwards.
    for (int i = 0; i < 40 && bot->CurrHealth() == before; ++i) {
        input.TapButton("Attack1");  // what the mouse button and J press
        world->Step(0.05);
    }
    EXPECT_LT(bot->CurrHealth(), before);
}

}  // namespace
