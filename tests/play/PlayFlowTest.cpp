/*
 * Plays through the pause screen, the game-over screen and scene loading in a bare world that the
 * tests step by hand. The fixture supplies the game state, the time controller and the loader;
 * each test wires a screen to them, then clicks buttons or reports a death. Results are read from
 * the time scale, the active flags, the label texts and the list of loaded scenes. Clicks and
 * deaths act at once, while a scene load needs further steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "play/GameOverState.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "play/PauseState.h"
#include "play/SceneLoader.h"
#include "player/Player.h"

namespace {

using namespace Quillomb::Game;
using Quillomb::Data::Levels::SceneLoader;

// Adds the component to an inactive object and activates it only after wire has run, so its
// start-up code finds the fields already set. The game-over and pause states rely on this: they
// hide their screens on activation.
template <class T, class F>
T& Make(Engine::World& world, const std::string& name, F wire) {
    auto& go = world.CreateObject(name);
    go.SetActive(false);
    auto& c = go.AddComponent<T>();
    wire(c);
    go.SetActive(true);
    return c;
}

// A play scene's flow objects; "menu" and "game" are stand-in scenes that record their loads.
class PlayFlowTest : public ::testing::Test {
  protected:
    Engine::World world;
    std::vector<std::string> loads;
    GameState* game = nullptr;
    GameTimeController* time = nullptr;
    SceneLoader* loader = nullptr;
    Engine::GameObject* loading = nullptr;
    Engine::Image* progress = nullptr;
    int pauses = 0;

    void SetUp() override {
        for (const char* name : {"menu", "game"})
            world.scenes().RegisterScene(name,
                                         [this, name](Engine::World&) { loads.push_back(name); });
        // With the development flag off, the restart button goes straight to resuming and loading,
        // which the first test depends on.
        world.Service<Engine::Application>().SetDevelopmentBuild(false);
        time = &world.CreateObject("Time").AddComponent<GameTimeController>();
        // Counts pause events, not changes of state, so pausing while already paused still adds
        // one.
        time->PauseE.Add([this] { ++pauses; });
        game = &Make<GameState>(world, "Game", [](GameState&) {});
        loading = &world.CreateObject("Loading");
        loading->SetActive(false);
        progress = &world.CreateObject("Progress").AddComponent<Engine::Image>();
        progress->SetFillAmount(0);
        loader = &world.CreateObject("Loader").AddComponent<SceneLoader>();
        loader->loading = loading;
        loader->loadingProgress = progress;
    }
    Engine::Button& NewButton(const std::string& name) {
        return world.CreateObject(name).AddComponent<Engine::Button>();
    }
    // Steps until a scene was loaded; the fill amounts seen on the way.
    std::vector<float> StepUntilLoaded() {
        // Gives up after ten steps, so a load that never comes shows as a missing entry in loads,
        // not as a hang. The step that loads the scene records no fill: a load finishing in the
        // second step leaves one value.
        std::vector<float> fills;
        const auto before = loads.size();
        for (int i = 0; i < 10 && loads.size() == before; ++i) {
            world.Step(0.1);
            if (loads.size() == before) fills.push_back(progress->fillAmount());
        }
        return fills;
    }
};

TEST_F(PlayFlowTest, TwoDeathsShowTheGameOverScreenOnceAndPauseTwice) {
    auto& screen = world.CreateObject("GameOver");
    auto& menu = NewButton("Menu");
    auto& restart = NewButton("Restart");
    auto& over = Make<GameOverState>(world, "GameOverState", [&](GameOverState& g) {
        g.game = game;
        g.menuButton = &menu;
        g.restartButton = &restart;
        g.sceneLoader = loader;
        g.gameOverScreen = screen;
        g.gameTime = time;
    });
    EXPECT_FALSE(screen.activeSelf());
    // Without this step the controller's first-frame resume would still be pending when the deaths
    // pause the game.
    world.Step(0.1);  // the time controller resumes on its first frame
    int shown = 0;
    screen.AddComponent<Engine::Image>();  // stands for the screen's content
    game->CharDied();
    shown += screen.activeSelf();
    screen.SetActive(false);  // were it shown again, this would turn it back on
    // The second death must raise another pause but leave the screen alone. The state goes on
    // counting as active although its screen was switched off by hand, and that is what the later
    // check of IsActive shows.
    game->CharDied();
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(over.IsActive());
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(world.time().timeScale(), 0.0f);

    // No interstitial in a release build: resume and restart at once.
    restart.Click();
    // Time runs again and the loading screen is up before any step is taken; only the scene change
    // itself waits for later frames.
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_TRUE(loading->activeSelf());
    const auto fills = StepUntilLoaded();
    EXPECT_EQ(loads, (std::vector<std::string>{"game"}));
    // The first frame shows 0; the load reaches 0.9 at its end and switches at the next end.
    EXPECT_EQ(fills, (std::vector<float>{0.0f}));
}

TEST_F(PlayFlowTest, DisabledGameOverScreenNoLongerListens) {
    auto& screen = world.CreateObject("GameOver");
    auto& over = Make<GameOverState>(world, "GameOverState", [&](GameOverState& g) {
        g.game = game;
        g.gameOverScreen = screen;
        g.gameTime = time;
    });
    // Make has already activated the state, so this tests that disabling undoes a listener that
    // was in place. No pause is counted either, which shows that a death stops time through this
    // state and not through GameState itself.
    over.SetEnabled(false);
    game->CharDied();
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_EQ(pauses, 0);
}

// Something that bites: stands for a wild animal of the species its object is named after.
class Biter : public Engine::Behaviour, public IDamagable {
  public:
    void GetHit(IDamagable*, float) override {}
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return false; }
};

// One play: the screen's summary lines after the hub reported a death. Texts are the keys
// themselves (no language loaded), so a line reads "gameOverKills 2".
class GameOverSummaryTest : public PlayFlowTest {
  protected:
    Player* player = nullptr;
    GameOverState* over = nullptr;
    Engine::Text *cause = nullptr, *played = nullptr, *kills = nullptr, *score = nullptr,
                 *best = nullptr;

    // The player gets 10 health, which the hits in the tests are measured against: 4, 3 and 4 add
    // up to 11 and kill, while a single 4 does not. Tests call this themselves, so a best score
    // can be stored before the screen is wired. The buttons and the loader stay unset, as no
    // summary test leaves the screen.
    void StartPlay() {
        auto& animal = world.CreateObject("PlayerAnimal");
        animal.AddComponent<Engine::Animal>().life = 10;
        player = &animal.AddComponent<Player>();
        player->SetMaxHealth(10);
        auto label = [&](const char* name) {
            return &world.CreateObject(name).AddComponent<Engine::Text>();
        };
        cause = label("Cause");
        played = label("Time");
        kills = label("Kills");
        score = label("Score");
        best = label("Best");
        auto& screen = world.CreateObject("GameOver");
        over = &Make<GameOverState>(world, "GameOverState", [&](GameOverState& g) {
            g.game = game;
            g.gameOverScreen = screen;
            g.gameTime = time;
            g.player = player;
            g.causeText = cause;
            g.timeText = played;
            g.killsText = kills;
            g.scoreText = score;
            g.bestScoreText = best;
        });
    }
    // Advances in steps of 0.1 s and drops any smaller remainder: 65.5 gives 655 steps.
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i)
            world.Step(0.1);
    }
};

TEST_F(GameOverSummaryTest, TellsTheKillerTheTimeTheKillsAndTheScore) {
    StartPlay();
    // The half second shows that the time is cut down to whole seconds, 1:05 and not 1:06, and
    // keeps the result clear of rounding errors from adding up 655 steps.
    Play(65.5f);
    game->AddBotKilled("hare");
    game->AddBotKilled("goat");
    game->SetScores(120);
    auto& wolf = world.CreateObject("wolf").AddComponent<Biter>();
    player->GetHit(&wolf, 4);
    player->GetHit(nullptr, 3);  // a hit without a source leaves the wolf as the cause
    player->GetHit(&wolf, 4);
    game->CharDied();
    EXPECT_EQ(cause->text, "gameOverKilledBy wolf");
    EXPECT_EQ(played->text, "gameOverTime 1:05");
    EXPECT_EQ(kills->text, "gameOverKills 2");
    EXPECT_EQ(score->text, "gameOverScore 120");
    // No best score was stored, so 120 counts as a new one; it changes the line's key and is saved
    // under kBestScoreKey.
    EXPECT_EQ(best->text, "gameOverNewBest 120");
    EXPECT_EQ(world.Service<Engine::Settings>().GetInt(GameOverState::kBestScoreKey), 120);
}

TEST_F(GameOverSummaryTest, TheBestScoreStaysWhenAPlayScoresLess) {
    world.Service<Engine::Settings>().SetInt(GameOverState::kBestScoreKey, 300);
    StartPlay();
    game->SetScores(80);
    // Brings health to zero without a hit, so there is no attacker to name and the cause falls
    // back to the plain text.
    player->SetHealth(0);
    game->CharDied();
    EXPECT_EQ(cause->text, "gameOverDied");  // nothing hit it
    EXPECT_EQ(score->text, "gameOverScore 80");
    EXPECT_EQ(best->text, "gameOverBest 300");
    EXPECT_EQ(world.Service<Engine::Settings>().GetInt(GameOverState::kBestScoreKey), 300);
}

TEST_F(GameOverSummaryTest, ACountdownThatRanOutIsTheCauseWhileTheAnimalLives) {
    StartPlay();
    auto& wolf = world.CreateObject("wolf").AddComponent<Biter>();
    player->GetHit(&wolf, 4);  // bitten, but alive when the quest's time runs out
    // This path fills in the summary without CharDied. The wolf is still the last to have hit the
    // player, but a living player makes the countdown the cause.
    game->TimeIsUp();
    EXPECT_EQ(cause->text, "gameOverTimeUp");
    // A score of 0 with nothing stored is not a new best: the old value has to be beaten, not just
    // equalled.
    EXPECT_EQ(best->text, "gameOverBest 0");
}

TEST_F(PlayFlowTest, PauseScreenPausesContinuesAndLeavesForTheMenuWithTimeStopped) {
    auto& screen = world.CreateObject("PauseScreen");
    auto& settings = world.CreateObject("Settings");
    settings.SetActive(false);
    auto& open = NewButton("Open");
    auto& cont = NewButton("Continue");
    auto& cont2 = NewButton("Continue2");
    auto& menu = NewButton("Menu");
    auto& openSettings = NewButton("OpenSettings");
    auto& closeSettings = NewButton("CloseSettings");
    Make<PauseState>(world, "PauseState", [&](PauseState& p) {
        p.openPauseMenuButton = &open;
        p.menuButton = &menu;
        p.continueButton = &cont;
        p.continueButton2 = &cont2;
        p.sceneLoader = loader;
        p.gamePauseScreen = screen;
        p.timeController = time;
        p.settingsButton = &openSettings;
        p.settingsButtonClose = &closeSettings;
        p.settings = settings;
    });
    EXPECT_FALSE(screen.activeSelf());
    world.Step(0.1);
    // Both continue buttons must do the same, so each gets a full round of opening and closing.
    for (auto* closer : {&cont, &cont2}) {
        open.Click();
        EXPECT_TRUE(screen.activeSelf());
        EXPECT_TRUE(time->IsPaused());
        EXPECT_EQ(world.time().timeScale(), 0.0f);
        closer->Click();
        EXPECT_FALSE(screen.activeSelf());
        EXPECT_EQ(world.time().timeScale(), 1.0f);
    }
    // The pause screen is closed at this point, so the settings buttons are shown to work without
    // it.
    openSettings.Click();
    EXPECT_TRUE(settings.activeSelf());
    closeSettings.Click();
    EXPECT_FALSE(settings.activeSelf());

    open.Click();
    menu.Click();
    // The load moves forward although the time scale is 0, so it does not depend on game time.
    // Unlike restart, leaving for the menu does not resume, and the scale is still 0 after the
    // scene has changed.
    StepUntilLoaded();
    EXPECT_EQ(loads, (std::vector<std::string>{"menu"}));
    EXPECT_EQ(world.time().timeScale(), 0.0f);
}

TEST_F(PlayFlowTest, UnknownSceneLeavesTheLoadingScreenHidden) {
    loader->Load("nowhere");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(world.log().Contains("nowhere"));
    // A registered scene loads in the second step, so running on would bring out a load that was
    // only delayed.
    world.Run(3, 0.1);
    EXPECT_TRUE(loads.empty());
}

}  // namespace
