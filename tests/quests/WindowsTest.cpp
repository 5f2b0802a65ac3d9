/*
 * Plays the quest reward, level-up and prize windows inside a quest world and checks the texts,
 * money and pause state they leave behind. The reward test puts its quest and ad controller in
 * place before Build(), while the level-up test attaches its labels after it. Time moves when a
 * test steps the world, so waits and count-ups are measured in steps, not in real seconds.
 */
#include <string>
#include <vector>

#include "QuestWorld.h"
#include "ads/AdController.h"
#include "ads/IAdNetwork.h"
#include "play/PrizeWindow.h"
#include "play/PrizeWindowWithExp.h"
#include "quests/LevelCollectCoins.h"

namespace {

using namespace QuestTest;

// An ad network whose rewarded video is always there; the test says when it was watched.
class FakeNetwork : public Engine::Behaviour, public Ad::IAdNetwork {
  public:
    int shown = 0;
    bool IncentivizedLoaded() const override { return true; }
    bool InterstitialLoaded() const override { return false; }
    void Init() override {}
    void ShowInterstitial() override {}
    // Counts the request without reporting a watched video, so the test decides when, and how
    // often, UserWatchedRewardedVideo is raised.
    void ShowIncentivized() override { ++shown; }
    void ShowInterstitialWithCallback(std::function<void()> callback, const std::string&) override {
        if (callback) callback();
    }
    bool CanShowAdForPlacement(const std::string&) const override { return false; }
};

class Windows : public QuestWorld {};

TEST_F(Windows, TheDoubleRewardVideoPaysTheRewardOnceMoreAndOnlyOnce) {
    auto quest = std::make_shared<LevelCollectCoins>();
    quest->minLevel = 1;
    quest->needCoins = 1;
    quest->reward = 40;
    quest->xpReward = 7;
    catalogue->levels.push_back(quest);
    auto& giver = Giver("Giver", {3, 0, 0});
    auto& ads = world.CreateObject("Ads");
    auto& network = ads.AddComponent<FakeNetwork>();
    ads.AddComponent<Ad::AdController>().ad = &network;
    Build();
    controller->PlayerNearQuestGiver(giver);
    accept->Click();
    // needCoins is 1, so this one coin completes the quest and pays the 40 checked next.
    hub->GotCoin();
    ASSERT_EQ(money->Money(), 40);
    // Taken after the first payout, so the later check isolates the second 7 xp; the label's 14 is
    // both payouts together.
    const int xp = hero->CurrentXp();
    EXPECT_TRUE(doubleReward->gameObject().activeSelf());
    doubleReward->Click();
    EXPECT_EQ(network.shown, 1);
    network.UserWatchedRewardedVideo.Raise();
    // A repeated report must change nothing: the money stays at 80 instead of reaching 120.
    network.UserWatchedRewardedVideo.Raise();
    EXPECT_EQ(money->Money(), 80);
    EXPECT_EQ(hero->CurrentXp(), xp + 7);
    EXPECT_EQ(moneyText->text, "80");
    EXPECT_EQ(xpText->text, "14");
    EXPECT_FALSE(doubleReward->gameObject().activeSelf());
}

TEST_F(Windows, TheLevelUpWindowPausesNamesTheLevelAndClosesOnlyAfterASecond) {
    Build();
    auto& message = Label("LevelUpMessage");
    auto& next = Label("NextLevelValue");
    levelUp->levelUpMessage = &message;
    levelUp->nextLevelTextValue = &next;
    hero->AddXp(hero->NeedXpForLevelUp());
    EXPECT_TRUE(levelUpWindow->activeSelf());
    EXPECT_TRUE(time->IsPaused());
    EXPECT_EQ(message.text, "Brask " + Text("getLvl") + " 2");
    EXPECT_EQ(next.text, std::to_string(hero->NeedXpForLevelUp()));
    StepSeconds(0.5);
    levelUpClose->Click();
    EXPECT_TRUE(levelUpWindow->activeSelf());
    // A second level-up refreshes the same window and starts its second again.
    StepSeconds(0.7);
    EXPECT_TRUE(levelUp->CanClose());
    hero->AddXp(hero->NeedXpForLevelUp());
    EXPECT_FALSE(levelUp->CanClose());
    // The window has been open for 1.7 s by now, but just 0.5 s since the restart, so the click is
    // ignored. The 0.6 s below bring the wait to 1.1 s and the close works.
    StepSeconds(0.5);
    levelUpClose->Click();
    EXPECT_TRUE(levelUpWindow->activeSelf());
    StepSeconds(0.6);
    levelUpClose->Click();
    EXPECT_FALSE(levelUpWindow->activeSelf());
    EXPECT_FALSE(time->IsPaused());
    EXPECT_EQ(hero->Level(), 3);
}

TEST_F(Windows, PrizeWindowsCountTheirRewardsUpOneStepEveryTwoFrames) {
    Build();
    struct Seen {
        std::vector<std::string> coins, xp;
    };
    // Steps frame by frame and records a text when it differs from the last one recorded, which
    // gives the sequence of values without repeats. A null xp leaves that list empty.
    auto watch = [&](Engine::Text& coins, Engine::Text* xp, int frames) {
        Seen seen;
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            if (seen.coins.empty() || seen.coins.back() != coins.text)
                seen.coins.push_back(coins.text);
            if (xp && (seen.xp.empty() || seen.xp.back() != xp->text)) seen.xp.push_back(xp->text);
        }
        return seen;
    };
    auto& windowObject = world.CreateObject("Prize");
    // The Ref turns false once the object is gone, so it can still be tested after the close, when
    // windowObject may no longer be used.
    const Engine::Ref<Engine::GameObject> alive(windowObject);
    auto& prize = windowObject.AddComponent<PrizeWindow>();
    auto& coins = Label("Coins");
    prize.currentCoinsText = &coins;
    prize.rewardCoins = &Label("Reward");
    prize.closeButton = &Button("PrizeClose");
    prize.Init(0, 12);
    // A reward of 0 leaves nothing to count, so the eight frames show 12 alone.
    const Seen once = watch(coins, nullptr, 8);
    EXPECT_EQ(once.coins, (std::vector<std::string>{"12"}));
    prize.closeButton->Click();
    world.Step(kFrame);
    EXPECT_FALSE(alive);

    auto& withExp = world.CreateObject("PrizeExp").AddComponent<PrizeWindowWithExp>();
    auto& c2 = Label("Coins2");
    auto& x2 = Label("Xp2");
    withExp.currentCoinsText = &c2;
    withExp.rewardCoins = &Label("Reward2");
    withExp.currentExpText = &x2;
    withExp.rewardExp = &Label("RewardXp2");
    // Two coins on top of 5 and three xp on top of 10. The coins stop at 7 while the xp goes on to
    // 13, so the shorter count must not run past its own end.
    withExp.Init(2, 5, 3, 10);
    const Seen seen = watch(c2, &x2, 40);
    EXPECT_EQ(seen.coins, (std::vector<std::string>{"5", "6", "7"}));
    EXPECT_EQ(seen.xp, (std::vector<std::string>{"10", "11", "12", "13"}));
}

}  // namespace
