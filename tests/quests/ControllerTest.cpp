/*
 * Follows a quest from offer to end: which quests a player's level allows, what the offer shows,
 * what a win pays, what a loss shows and who holds the pause. Tests that need the scene fill the
 * catalogue and then call Build, because the fixture's pointers to screens, hub and controller are
 * null until then. From there a giver opens the offer, a click accepts it, and events sent to the
 * hub drive the running quest. The outcome is read from windows, texts, the money object and the
 * death counter. Time passes only when a test steps the world.
 */
#include <map>
#include <memory>
#include <set>
#include <string>

#include "QuestWorld.h"
#include "engine/tween/Tweens.h"
#include "quests/LevelCollectCoins.h"
#include "quests/LevelKill.h"
#include "quests/LevelRace.h"
#include "quests/LevelScoresTime.h"

namespace {

using namespace QuestTest;

// The target is fixed at two coins, so one GotCoin leaves the quest running and the second wins
// it. It has no prefabs; a test that checks spawned objects must add them before the quest is
// taken.
std::shared_ptr<LevelCollectCoins> CoinQuest(int minLevel, int reward = 100, int xp = 10) {
    auto quest = std::make_shared<LevelCollectCoins>();
    quest->description = "questCoinsDescription";
    quest->minLevel = minLevel;
    quest->needCoins = 2;
    quest->reward = reward;
    quest->xpReward = xp;
    return quest;
}

// GoogleTest builds a new fixture object for each test, so the world, the catalogue, the money and
// the counters start afresh and tests may run in any order.
class Controller : public QuestWorld {
  protected:
    // Offers a quest at `giver` and accepts it.
    void Take(QuestGiver& giver) {
        // The assertion stops a click on a window that never opened. It leaves only this helper,
        // not the calling test, so the checks after a failed Take run without an accepted quest.
        controller->PlayerNearQuestGiver(giver);
        ASSERT_TRUE(offerWindow->activeSelf());
        accept->Click();
    }
    void CloseWin() {
        // The resume button is re-wired on every win: it ends the quest it was given.
        resume->Click();
    }
};

TEST_F(Controller, OnlyQuestsThePlayersLevelAllowsAreOfferedAndNoneBelowAnyMinimum) {
    for (int min : {1, 3, 5})
        catalogue->levels.push_back(CoinQuest(min));
    Build();
    hero->level = 3;
    std::set<int> offered;
    // The choice varies between calls, so 200 draws are collected into a set. With the hero at
    // level 3, minimums 1 and 3 must both turn up and 5 must not: a minimum equal to the level is
    // allowed.
    for (int i = 0; i < 200; ++i)
        offered.insert(controller->ChooseLevel()->minLevel);
    EXPECT_EQ(offered, (std::set<int>{1, 3}));

    // Level 0 is below the lowest minimum, 1, so there is nothing to offer. The approach must then
    // do nothing at all, since a pause without a window would leave no button to lift it.
    hero->level = 0;
    auto& giver = Giver("Giver", {5, 0, 0});
    // This giver is made after Build, so it needs a frame of its own before the player approaches
    // it.
    world.Step(kFrame);
    controller->PlayerNearQuestGiver(giver);
    EXPECT_FALSE(offerWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
    EXPECT_FALSE(controller->currentQuest);
}

TEST_F(Controller, AnOfferPausesAndShowsTheDescriptionAndCancellingLeavesTheGiverAvailable) {
    catalogue->levels.push_back(CoinQuest(1));
    auto& giver = Giver("Giver", {5, 0, 0});
    Build();
    controller->PlayerNearQuestGiver(giver);
    EXPECT_TRUE(time->IsPaused());
    EXPECT_EQ(questText->text, Text("questCoinsDescription"));
    cancel->Click();
    EXPECT_FALSE(offerWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
    EXPECT_FALSE(controller->currentQuest);
    EXPECT_TRUE(giver.Active());
    // A second approach to the same giver shows that cancelling did not use it up.
    controller->PlayerNearQuestGiver(giver);
    EXPECT_TRUE(offerWindow->activeSelf());
}

TEST_F(Controller, AnOfferNamesTheQuestAndShowsWhatAWinWouldPayNow) {
    auto quest = CoinQuest(1, 100, 20);
    catalogue->levels.push_back(quest);
    auto& giver = Giver("Giver", {5, 0, 0});
    Build();
    auto& title = Label("Title");
    auto& coins = Label("Coins");
    auto& xp = Label("XpReward");
    gui->questTitle = &title;
    gui->rewardCoinsText = &coins;
    gui->rewardXpText = &xp;
    // The upgrade level is set after Build, which creates the GameData instance, and before the
    // offer, which works out the amount when it opens.
    Data::GameData::Instance()
        ->upgradeData->GetUpgradeByName("economyUpgrName")
        ->SetCurrentUpgradeLevel(3);
    controller->PlayerNearQuestGiver(giver);
    EXPECT_EQ(title.text, Text("questCoinsTitle"));
    // What the finished window will pay: the economy upgrade's share included.
    EXPECT_EQ(coins.text, "115");
    // The economy upgrade raises coins only: 100 becomes 115 at level 3, while the 20 experience
    // points stay 20.
    EXPECT_EQ(xp.text, "20");
    cancel->Click();

    // A description without a title of its own gets the general one.
    quest->description = "questPreyAnimals";
    // The catalogue holds the same quest object, so the changed description shows in the next
    // offer without rebuilding anything.
    controller->PlayerNearQuestGiver(giver);
    EXPECT_EQ(title.text, Text("questOfferTitle"));
    // Only a key that ends in "Description" with something before it gets its own title:
    // "questHuntDescription" gives "questHuntTitle". The bare word, or the word in the middle of a
    // key, falls back to the general title.
    for (const auto& [description, key] : std::vector<std::pair<std::string, std::string>>{
             {"questHuntDescription", "questHuntTitle"},
             {"Description", "questOfferTitle"},
             {"questDescriptionX", "questOfferTitle"}})
        EXPECT_EQ(QuestGUIController::TitleKey(description), key) << description;
}

TEST_F(Controller, AWonQuestPaysWithTheEconomyBonusOnceCountsAndEndsWhenTheWindowCloses) {
    auto quest = CoinQuest(1, 100, 20);
    for (int i = 0; i < 3; ++i) {
        auto& t = world.CreateTemplate("Part" + std::to_string(i));
        t.transform().SetPosition({static_cast<float>(i) * 10, 0, 40});
        quest->levelPrefabs.emplace_back(t);
    }
    catalogue->levels.push_back(quest);
    // The three distances matter at the end: with the player at the origin, 10 m is too near for a
    // hidden giver to reappear and 40 m is far enough.
    auto& here = Giver("Here", {3, 0, 0});
    auto& near = Giver("Near", {10, 0, 0});
    auto& far = Giver("Far", {40, 0, 0});
    Build();
    Data::GameData::Instance()
        ->upgradeData->GetUpgradeByName("economyUpgrName")
        ->SetCurrentUpgradeLevel(3);
    Take(here);
    EXPECT_EQ(controller->instantiatedQuestObjects.size(), 3u);
    EXPECT_TRUE(missionText->gameObject().activeSelf());
    EXPECT_EQ(missionText->text, Text("coins") + ": 0/2");
    // Only the current giver's body stays; it offers nothing now.
    EXPECT_FALSE(near.gameObject().activeSelf());
    EXPECT_FALSE(far.gameObject().activeSelf());
    EXPECT_TRUE(here.gameObject().activeSelf());
    EXPECT_FALSE(here.Active());
    EXPECT_FALSE(here.billBoard->activeSelf());

    hub->GotCoin();
    hub->GotCoin();
    hub->GotCoin();  // once more before the window ends the quest: still paid once
    EXPECT_TRUE(winWindow->activeSelf());
    EXPECT_TRUE(time->IsPaused());
    EXPECT_FALSE(missionText->gameObject().activeSelf());
    // 100 coins plus the level 3 bonus make 115. A second payment from the third coin would show
    // here as 230, and in the completed count as 2.
    EXPECT_EQ(money->Money(), 115);
    EXPECT_EQ(moneyText->text, "115");
    EXPECT_EQ(xpText->text, "20");
    EXPECT_EQ(quest->completed, 1);

    CloseWin();
    EXPECT_FALSE(winWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
    EXPECT_FALSE(controller->currentQuest);
    // The spawned copies are checked a frame after the window closes, not straight after the
    // click.
    world.Step(kFrame);
    for (const auto& copy : controller->instantiatedQuestObjects)
        EXPECT_FALSE(copy);
    EXPECT_TRUE(controller->instantiatedQuestObjects.empty());
    // Ended with the player at the origin: the giver 10 m away stays hidden, the one 40 m away
    // is back, and every giver offers again.
    EXPECT_FALSE(near.gameObject().activeSelf());
    EXPECT_TRUE(far.gameObject().activeSelf());
    EXPECT_TRUE(here.Active());
    EXPECT_TRUE(near.Active());
}

// The quests outlive the controller (they belong to the content): a quest started twice, or
// replaced by another, keeps no handler of it once it ends.
TEST_F(Controller, AQuestStartedTwiceOrReplacedKeepsNoHandlerOfTheController) {
    auto first = CoinQuest(1, 100, 20);
    auto second = CoinQuest(1, 100, 20);
    catalogue->levels.push_back(first);
    catalogue->levels.push_back(second);
    Build();
    // The count shows what the text could hide: two handlers from a double start would write the
    // same words twice and look correct on screen.
    controller->StartQuest(first);
    controller->StartQuest(first);  // an offer taken twice
    EXPECT_EQ(first->InfoChanged.Count(), 1u);
    controller->StartQuest(second);
    EXPECT_EQ(first->InfoChanged.Count(), 0u);
    EXPECT_EQ(second->InfoChanged.Count(), 1u);
    hub->GotCoin();
    EXPECT_EQ(missionText->text, Text("coins") + ": 1/2");
    // The test still holds the second quest here, so its handler count can be read after the
    // controller is gone. A handler left behind would call into a destroyed object.
    world.Destroy(controller->gameObject());
    world.Step(kFrame);
    EXPECT_EQ(second->InfoChanged.Count(), 0u);
}

TEST_F(Controller, EconomyBonusRoundsDown) {
    const struct {
        int reward, level, paid;
    } cases[] = {{100, 0, 100}, {100, 3, 115}, {30, 1, 31}, {0, 5, 0}, {19, 1, 19}};
    for (const auto& c : cases)
        EXPECT_EQ(Game::GameStateFinish::EconomyReward(c.reward, c.level), c.paid)
            << c.reward << " at " << c.level;
}

TEST_F(Controller, DeathDuringAQuestEndsItAtOnceAndAFinishedQuestNeverReportsADeathLater) {
    auto timed = std::make_shared<LevelScoresTime>();
    timed->minLevel = 1;
    timed->time = 5;
    timed->needScores = 50;
    auto part = &world.CreateTemplate("Part");
    timed->levelPrefabs.emplace_back(*part);
    catalogue->levels.push_back(timed);
    auto& giver = Giver("Giver", {3, 0, 0});
    Build();
    Take(giver);
    // Death comes one second into a five second limit, so about four seconds would remain on a
    // countdown that was not stopped.
    StepSeconds(1);
    hub->CharDied();
    EXPECT_FALSE(controller->currentQuest);
    EXPECT_FALSE(missionText->gameObject().activeSelf());
    EXPECT_FALSE(winWindow->activeSelf());
    world.Step(kFrame);
    EXPECT_TRUE(controller->instantiatedQuestObjects.empty());
    // The countdown of the ended quest does not run out into a second death.
    time->Resume();
    // Eight seconds is longer than the whole limit, so a countdown still running would raise the
    // death count to 2.
    StepSeconds(8);
    EXPECT_EQ(deaths, 1);

    // Won early: the countdown stops with the win.
    Take(giver);
    // 60 is past the 50 needed, so the win comes at once with nearly the full five seconds left.
    // The window is closed before the wait so that the game is no longer paused while the frames
    // run.
    hub->SetScores(60);
    EXPECT_TRUE(winWindow->activeSelf());
    CloseWin();
    StepSeconds(8);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(timed->completed, 1);
}

TEST_F(Controller, ALossWithAMessageShowsTheLoseWindowWhoseButtonGrowsInOnRealTime) {
    auto race = std::make_shared<LevelRace>();
    race->minLevel = 1;
    race->shortDescriptionLocalizationKey = "questRaceGoal";
    race->loseMessage = "questRaceLost";
    catalogue->levels.push_back(race);
    auto& giver = Giver("Giver", {3, 0, 0});
    Build();
    Take(giver);
    EXPECT_EQ(missionText->text, Text("questRaceGoal"));
    hub->LoseQuest();
    EXPECT_TRUE(loseWindow->activeSelf());
    EXPECT_EQ(loseText->text, Text("questRaceLost"));
    EXPECT_TRUE(time->IsPaused());
    EXPECT_FALSE(controller->currentQuest);
    auto scale = [&] { return loseContinue->transform().localScale().x; };
    // The game is paused throughout, so growth here can only come from real time. The samples fall
    // at about 0.45, 0.95 and 1.55 seconds after the loss: not begun, under way and finished.
    StepSeconds(0.45);
    EXPECT_EQ(scale(), 0);
    StepSeconds(0.5);
    EXPECT_GT(scale(), 0);
    EXPECT_LT(scale(), 1);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(scale(), 1);
    loseContinue->Click();
    EXPECT_FALSE(loseWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
}

TEST_F(Controller, ChangingTheLanguageRewritesTheGoalTextWithTheCurrentCounts) {
    auto kill = std::make_shared<LevelKill>();
    kill->minLevel = 1;
    kill->needKills = 4;
    kill->specialNameLocalizationName = "questPreyAnimals";
    catalogue->levels.push_back(kill);
    auto& giver = Giver("Giver", {3, 0, 0});
    Build();
    Take(giver);
    hub->AddBotKilled("hare");
    // The old text is kept to prove that the label was rewritten by the language change alone,
    // with no new kill. Text() reads the current language, so the last check expects the new
    // wording with the count still at 1/4.
    const std::string english = missionText->text;
    world.Service<Engine::TextService>().SetCurrentLanguage("de");
    EXPECT_NE(missionText->text, english);
    EXPECT_EQ(missionText->text, Text("questPreyAnimals") + ". " + Text("killed") + ": 1/4");
}

TEST_F(Controller, AWinWhileTheLevelUpWindowIsOpenLeavesThePauseToIt) {
    catalogue->levels.push_back(CoinQuest(1, 10, 5000));
    auto& giver = Giver("Giver", {3, 0, 0});
    Build();
    Take(giver);
    hero->AddXp(hero->NeedXpForLevelUp());
    EXPECT_TRUE(levelUpWindow->activeSelf());
    EXPECT_TRUE(time->IsPaused());
    int pauses = 0;
    // The handler is added after the level-up window has paused the game, so it counts only pauses
    // caused by the win, and there must be none.
    time->PauseE.Add([&] { ++pauses; });
    hub->GotCoin();
    hub->GotCoin();
    EXPECT_TRUE(winWindow->activeSelf());
    EXPECT_EQ(pauses, 0);
    CloseWin();
    // Closing the win window must not resume the game under the open level-up window; only that
    // window's own button does.
    EXPECT_TRUE(time->IsPaused());
    StepSeconds(1.1);
    levelUpClose->Click();
    EXPECT_FALSE(levelUpWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
}

}  // namespace
