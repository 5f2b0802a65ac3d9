/*
 * Checks the time formatting, the score and outcome events of a running game, and the pausing of
 * time. The GameState tests build their object through one fixture, which attaches a score
 * listener before activation, then call its methods and compare the events raised with the state
 * left behind. The controller test drives a world of its own, since resuming happens on a frame
 * and needs a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "play/GameState.h"
#include "play/GameTime.h"
#include "play/GameTimeController.h"

namespace {

using Quillomb::Game::GameState;
using Quillomb::Game::GameTime;

// The fraction is dropped before the split, so 59.9 stays "0:59" and does not round up to a
// minute. 245 splits into 4 * 60 + 5, and the seconds are padded to "4:05".
TEST(GameTime, SplitsTruncatedSecondsAndFormats) {
    struct Case {
        float seconds;
        int minutes, secs;
        const char* text;
    } cases[] = {
        {59.9f, 0, 59, "0:59"}, {60.0f, 1, 0, "1:00"},    {61.5f, 1, 1, "1:01"},
        {245.0f, 4, 5, "4:05"}, {720.0f, 12, 0, "12:00"}, {0.0f, 0, 0, "0:00"},
    };
    for (const auto& c : cases) {
        GameTime t(c.seconds);
        EXPECT_EQ(t.Minutes(), c.minutes) << c.seconds;
        EXPECT_EQ(t.Seconds(), c.secs) << c.seconds;
        EXPECT_EQ(t.ToString(), c.text) << c.seconds;
    }
}

class GameStateTest : public ::testing::Test {
  protected:
    Engine::World world;
    std::vector<int> levelScores;
    // The object is inactive while the component is added, so the listener is in place before
    // activation and catches the score announced then.
    GameState& Make() {
        auto& go = world.CreateObject("game");
        go.SetActive(false);
        auto& gs = go.AddComponent<GameState>();
        gs.LevelScoresChanged.Add([this](int v) { levelScores.push_back(v); });
        go.SetActive(true);
        return gs;
    }
};

TEST_F(GameStateTest, CreationSetsInstanceAndAnnouncesZeroScore) {
    auto& gs = Make();
    EXPECT_EQ(GameState::instance(), &gs);
    // Exactly one announcement is expected from creation, and it was raised inside Make.
    EXPECT_EQ(levelScores, (std::vector<int>{0}));
    gs.SetScores(30);
    EXPECT_EQ(gs.Scores(), 30);
    EXPECT_EQ(levelScores.back(), 30);
    // No step follows, so the instance pointer has to be cleared by the destruction itself.
    world.Destroy(gs.gameObject());
    EXPECT_EQ(GameState::instance(), nullptr);
}

TEST_F(GameStateTest, AddScoresAppliesTheMultiplierAndTruncates) {
    auto& gs = Make();
    std::vector<int> got;
    gs.AddScores(5);  // nobody listens: nothing changes
    EXPECT_EQ(gs.Scores(), 0);
    gs.ScoresChanged.Add([&](int v) { got.push_back(v); });
    gs.scoresMultilplier = 1.5f;
    gs.AddScores(5);
    gs.scoresMultilplier = 0.5f;
    gs.AddScores(3);
    gs.AddScores(-3);
    // The products 7.5, 1.5 and -1.5 lose their fractions towards zero, which is why the last is
    // -1 and not -2.
    EXPECT_EQ(got, (std::vector<int>{7, 1, -1}));
    EXPECT_EQ(gs.Scores(), 0);  // only the combo counter moves the running score
}

TEST_F(GameStateTest, TimeIsUpMeansDeathOrWin) {
    auto& gs = Make();
    int dead = 0, win = 0;
    gs.Dead.Add([&] { ++dead; });
    gs.Win.Add([&] { ++win; });
    gs.whenTimeIsUpWin = false;
    gs.TimeIsUp();
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(win, 0);
    // The counters carry over between the parts of this test, so an unchanged dead count shows
    // that the win path raised no Dead event.
    gs.whenTimeIsUpWin = true;
    gs.TimeIsUp();
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(win, 1);
    // A Dead listener that flips the flag makes the same call a win as well.
    gs.whenTimeIsUpWin = false;
    // The earlier Dead listener stays attached, so this call takes dead from 1 to 2. The flag is
    // looked at again after the listeners ran, which takes win to 2 as well.
    gs.Dead.Add([&] { gs.whenTimeIsUpWin = true; });
    gs.TimeIsUp();
    EXPECT_EQ(dead, 2);
    EXPECT_EQ(win, 2);
}

TEST_F(GameStateTest, ReportsBecomeEventsWithTheirTexts) {
    auto& gs = Make();
    // One shared list records all the events, so the comparison at the end checks their order and
    // number as well as their texts.
    std::vector<std::string> seen;
    gs.BotKill.Add([&](const std::string& s) { seen.push_back("kill " + s); });
    gs.ItemCollected.Add([&](const std::string& s) { seen.push_back("item " + s); });
    gs.CoinPicked.Add([&] { seen.push_back("coin"); });
    gs.PointReached.Add([&] { seen.push_back("point"); });
    gs.Lose.Add([&] { seen.push_back("lose"); });
    gs.FamilyMade.Add([&] { seen.push_back("family"); });
    gs.WinMenuClosed.Add([&] { seen.push_back("closed"); });
    gs.AddBotKilled("Boar");
    gs.GotItem("Mushroom");
    gs.GotCoin();
    gs.PlayerReachedPoint();
    gs.LoseQuest();
    gs.CallFamilyMade();
    gs.CallWinMenuClosed();
    EXPECT_EQ(seen, (std::vector<std::string>{"kill Boar", "item Mushroom", "coin", "point", "lose",
                                              "family", "closed"}));
}

TEST(GameTimeController, PausesByTimeScaleAndResumesOnItsFirstFrame) {
    Engine::World world;
    auto& c = world.CreateObject("time").AddComponent<Quillomb::Game::GameTimeController>();
    int pauses = 0, resumes = 0;
    c.PauseE.Add([&] { ++pauses; });
    c.ResumeE.Add([&] { ++resumes; });
    // The controller starts in a world whose time is already stopped. Its first frame has to bring
    // the scale back to 1 and raise ResumeE once.
    world.time().SetTimeScale(0);
    world.Step(0.1);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_EQ(resumes, 1);
    // Pausing takes effect within the call: the scale and the event are checked without another
    // step.
    c.Pause();
    EXPECT_TRUE(c.IsPaused());
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_EQ(pauses, 1);
}

}  // namespace
