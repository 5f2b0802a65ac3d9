/*
 * Tests each kind of quest goal on its own, with no quest taken through the controller. A goal is
 * created on the stack, attached to the hub with Listen, and fed hub events; the tests then read
 * its counts and its goal text. Two counters record the outcome: wins raised on the hub and change
 * notices raised by the goal. Because every attached goal hears the same hub, a test detaches one
 * with Unlisten before watching the next.
 */
#include <memory>
#include <string>

#include "QuestWorld.h"
#include "quests/LevelCollectCoins.h"
#include "quests/LevelCollectItems.h"
#include "quests/LevelKill.h"
#include "quests/LevelRace.h"
#include "quests/LevelReachPoint.h"
#include "quests/LevelScores.h"
#include "quests/LevelScoresTime.h"
#include "quests/LevelTutorial.h"

namespace {

using namespace QuestTest;

class Goals : public QuestWorld {
  protected:
    int finished = 0, notified = 0;
    // Runs before each test, so each starts with a new world and both counters at zero. The
    // catalogue is still empty at this point.
    void SetUp() override {
        Build();
        hub->Win.Add([this] { ++finished; });
    }
    // The notice handler is attached before listening starts, so no notice can be missed. The goal
    // must outlive its events or be detached first, since it is a local of the test.
    void Watch(Level& goal) {
        goal.InfoChanged.Add([this] { ++notified; });
        goal.Listen(*hub);
    }
};

TEST_F(Goals, ACoinGoalFinishesOnTheThirdCoinAndShowsTheCount) {
    LevelCollectCoins goal;
    goal.needCoins = 3;
    Watch(goal);
    EXPECT_EQ(goal.GetLevelInfo(), Text("coins") + ": 0/3");
    hub->GotCoin();
    hub->GotCoin();
    EXPECT_EQ(finished, 0);
    hub->GotCoin();
    EXPECT_EQ(finished, 1);
    // One notice per coin, the winning one included.
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(goal.GetLevelInfo(), Text("coins") + ": 3/3");
    // After detaching, a further coin must leave the count at 3.
    goal.Unlisten();
    hub->GotCoin();
    EXPECT_EQ(goal.currentCoins, 3);
}

TEST_F(Goals, AnItemGoalCountsOnlyItsExactName) {
    LevelCollectItems goal;
    goal.itemName = "berry";
    goal.needItems = 2;
    goal.itemLocalizationName = "questBerries";
    Watch(goal);
    // These differ from "berry" by case, by a suffix, by a missing letter and by being empty. None
    // may count, and none may cause a notice.
    for (const char* other : {"Berry", "berry2", "berr", ""})
        hub->GotItem(other);
    EXPECT_EQ(goal.currentItems, 0);
    EXPECT_EQ(notified, 0);
    hub->GotItem("berry");
    hub->GotItem("berry");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(goal.GetLevelInfo(), Text("questBerries") + ": 2/2");
}

TEST_F(Goals, AKillGoalCountsThePreyItAsksForAndRefreshesAfterEveryKill) {
    struct Case {
        bool special;
        const char* kills[3];
        int counted;
    } cases[] = {
        {true, {"wolf(Clone)", "boar", "a wolf"}, 2},
        {false, {"wolf", "boar", "hare"}, 3},
    };
    for (const auto& c : cases) {
        LevelKill goal;
        goal.needKills = 5;
        goal.needToKillSpecialName = c.special;
        goal.specialName = "wolf";
        goal.specialNameLocalizationName = "questWolves";
        // The counter belongs to the fixture, so it would otherwise carry over from the previous
        // case.
        notified = 0;
        Watch(goal);
        for (const char* name : c.kills)
            hub->AddBotKilled(name);
        EXPECT_EQ(goal.kills, c.counted);
        // Three notices even where only two kills counted: a kill of the wrong prey refreshes too.
        EXPECT_EQ(notified, 3);
        EXPECT_EQ(goal.GetLevelInfo(), Text("questWolves") + ". " + Text("killed") + ": " +
                                           std::to_string(c.counted) + "/5");
        // The goal is destroyed at the end of this pass, and the next case raises kills on the
        // same hub.
        goal.Unlisten();
    }
    LevelKill one;
    one.needKills = 1;
    Watch(one);
    hub->AddBotKilled("hare");
    EXPECT_EQ(finished, 1);
}

TEST_F(Goals, AScoreGoalFollowsTheRunningScoreInOneJumpOrInSteps) {
    LevelScores goal;
    goal.needScores = 500;
    Watch(goal);
    EXPECT_EQ(goal.GetLevelInfo(), Text("scores") + ": 0/500");
    // SetScores passes the running total, not an increment. Were the values added up, 300 and 499
    // would already pass 500 and the next check would fail.
    hub->SetScores(300);
    hub->SetScores(499);
    EXPECT_EQ(finished, 0);
    hub->SetScores(520);
    EXPECT_EQ(finished, 1);
    // Detached so that the jump to 900 can only finish the second goal.
    goal.Unlisten();
    LevelScores jump;
    jump.needScores = 500;
    Watch(jump);
    hub->SetScores(900);
    EXPECT_EQ(finished, 2);
    // The shown score is not capped at the target.
    EXPECT_EQ(jump.GetLevelInfo(), Text("scores") + ": 900/500");
}

TEST_F(Goals, RestartingAGoalStartsItsCountAgain) {
    LevelCollectItems goal;
    goal.itemName = "stone";
    goal.needItems = 10;
    Watch(goal);
    for (int i = 0; i < 7; ++i)
        hub->GotItem("stone");
    goal.Unlisten();
    // Unlisten keeps the count; it is Listen that sets it back to zero.
    EXPECT_EQ(goal.currentItems, 7);
    goal.Listen(*hub);
    EXPECT_EQ(goal.currentItems, 0);
    // No localization name was set for this goal, so only the end of the text is compared.
    EXPECT_NE(goal.GetLevelInfo().find(": 0/10"), std::string::npos);
}

TEST_F(Goals, PointGoalsFinishOnAPointAndOnlyTheRaceHasALoseMessage) {
    LevelRace race;
    race.shortDescriptionLocalizationKey = "questRaceGoal";
    race.loseMessage = "questRaceLost";
    LevelReachPoint point;
    point.shortDescriptionLocalizationKey = "questReachPointGoal";
    Watch(race);
    hub->PlayerReachedPoint();
    EXPECT_EQ(finished, 1);
    // Otherwise the race would hear the second point as well and the win count would be unclear.
    race.Unlisten();
    Watch(point);
    hub->PlayerReachedPoint();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(race.GetLevelInfo(), Text("questRaceGoal"));
    EXPECT_EQ(race.GetLoseMessage(), Text("questRaceLost"));
    EXPECT_EQ(point.GetLevelInfo(), Text("questReachPointGoal"));
    EXPECT_EQ(point.GetLoseMessage(), "");
    LevelCollectCoins coins;
    EXPECT_EQ(coins.GetLoseMessage(), "");
}

TEST_F(Goals, TheTutorialGoalNeitherCountsNorFinishes) {
    LevelTutorial goal;
    Watch(goal);
    hub->GotCoin();
    hub->PlayerReachedPoint();
    hub->SetScores(1000);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(goal.GetLevelInfo(), "");
    // The false result goes with the empty text: this goal has nothing to show.
    EXPECT_FALSE(goal.RefreshGameInfo());
}

TEST_F(Goals, TheTimedScoreGoalsCountdownEndsThePlayUnlessTheGoalEndedFirst) {
    // Run out: the countdown's end is the player's death.
    LevelScoresTime slow;
    slow.time = 3;
    slow.needScores = 100;
    Watch(slow);
    // Half of the three seconds, so the timer is still visible. The next three bring the total to
    // 4.5 and the countdown has run out, once.
    StepSeconds(1.5);
    EXPECT_TRUE(timerText->gameObject().activeSelf());
    StepSeconds(3);
    EXPECT_EQ(deaths, 1);
    slow.Unlisten();

    // Met in time: the countdown stops at the win and never reports a death.
    LevelScoresTime fast;
    fast.time = 3;
    fast.needScores = 100;
    Watch(fast);
    StepSeconds(1);
    hub->SetScores(150);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timerText->gameObject().activeSelf());
    // Seven seconds have passed in all, more than double the limit, and the count still holds only
    // the first goal's death.
    StepSeconds(6);
    EXPECT_EQ(deaths, 1);
    fast.Unlisten();

    // Ended early (lost otherwise): Unlisten stops it as well.
    LevelScoresTime ended;
    ended.time = 3;
    ended.needScores = 100;
    Watch(ended);
    StepSeconds(1);
    // No win happens here, so detaching is the only thing that can stop the countdown.
    ended.Unlisten();
    StepSeconds(6);
    EXPECT_EQ(deaths, 1);
}

}  // namespace
