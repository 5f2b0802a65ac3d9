/*
 * Drives the shop through its buttons and checks that coins, levels, saves and announcements
 * change together or not at all. SetUp builds the whole scene for every test; a test then sets
 * coins or levels in the shared game data and opens the shop, which shows them in its rows.
 * Refusals are checked both on the button and in ApplyUpgrade, since each must hold by itself.
 */
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "ads/RewardVideoButton.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "shop/UpgradeElement.h"

namespace ShopTests {
namespace {

using Quillomb::Menu::Upgrades::UpgradeElement;

class Shop : public ShopTest {
  protected:
    void SetUp() override { Build(); }
    void Open() {
        shop->openButton->Click();
        world.Step(0.02);
    }
    // Looked up afresh on every call, because a change of coins while the shop is open destroys
    // the rows and makes new ones. Don't keep the pointer across a purchase.
    Engine::GameObject* Row(const std::string& upgrade) {
        return Find("Canvas/ShopScreen/ShopWindow/Rows/" + upgrade);
    }
    Engine::Button& Buy(const std::string& upgrade) {
        return *Row(upgrade)->GetComponent<UpgradeElement>()->buyButton;
    }
    std::string Price(const std::string& upgrade) {
        return Row(upgrade)->GetComponent<UpgradeElement>()->priceText->text;
    }
};

TEST_F(Shop, OpeningPausesAndShowsEveryUpgradeWithItsPriceAndOnePipPerLevel) {
    Entry("runnerUpgrName").currentUpgradeLevel = 3;
    Open();
    EXPECT_EQ(world.time().timeScale(), 0);
    ASSERT_EQ(shop->upgradesElementList.size(), catalogue().elements.size());
    for (std::size_t i = 0; i < catalogue().elements.size(); ++i)
        EXPECT_EQ(shop->upgradesElementList[i]->name, catalogue().elements[i].name);
    auto* runner = Row("runnerUpgrName")->GetComponent<UpgradeElement>();
    EXPECT_EQ(runner->nameText->text, "Runner");
    EXPECT_EQ(runner->descriptionText->text, "Faster movement");
    // Level 3 with a start price of 35: 35 x 4 + ceil(35 x 0.6 x 9) = 140 + 189 = 329.
    EXPECT_EQ(Price("runnerUpgrName"), "329");
    ASSERT_EQ(static_cast<int>(runner->indicatorElements.size()),
              Entry("runnerUpgrName").maxUpgradeLevel);
    int filled = 0;
    for (auto& pip : runner->indicatorElements)
        filled += pip->transform().Find("Enabled")->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(filled, 3);
    shop->closeButton->Click();
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(shop->upgradeGameobject->activeSelf());
}

TEST_F(Shop, EachLevelCostsItsPriceAndEveryPurchaseRaisesTheLevelSavesAndAnnouncesIt) {
    money().SetMoney(1000);
    Open();
    int announced = 0, levelSeen = -1, coinsSeen = -1;
    // Level and coins are read inside the handler, so the checks below show that both had changed
    // before the announcement, not merely by the end of the click.
    UpgradeController::Upgraded.Add([&] {
        ++announced;
        levelSeen = Entry("runnerUpgrName").currentUpgradeLevel;
        coinsSeen = money().Money();
    });
    // Start price 35: 35 x (L + 1) + ceil(35 x 0.6 x L x L).
    const int prices[] = {35, 91, 189, 329};
    // Falls to 965, 874, 685 and 356, so the coins cover all four purchases.
    int coins = 1000;
    for (int level = 0; level < 4; ++level) {
        const int saves = Saves();
        EXPECT_EQ(Price("runnerUpgrName"), std::to_string(prices[level]));
        Buy("runnerUpgrName").Click();
        coins -= prices[level];
        EXPECT_EQ(money().Money(), coins) << level;
        EXPECT_EQ(Entry("runnerUpgrName").currentUpgradeLevel, level + 1);
        EXPECT_EQ(levelSeen, level + 1);  // already raised when announced
        EXPECT_EQ(coinsSeen, coins);
        EXPECT_EQ(Saves(), saves + 1);
        world.Step(0.02);
    }
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(shop->moneyText->text, std::to_string(coins));
}

TEST_F(Shop, APurchaseWithoutTheCoinsTakesNothingAndSavesNothing) {
    // 99 coins lie between the two first prices: too few for life, enough for economy. The
    // disabled button is therefore due to the price, not to the shop as a whole.
    money().SetMoney(99);
    Open();
    EXPECT_FALSE(Buy("lifeUpgradeName").interactable);
    EXPECT_TRUE(Buy("economyUpgrName").interactable);
    const int saves = Saves();
    int announced = 0;
    UpgradeController::Upgraded.Add([&] { ++announced; });
    EXPECT_FALSE(UpgradeElement::ApplyUpgrade(Entry("lifeUpgradeName")));
    Buy("lifeUpgradeName").Click();  // not clickable: nothing happens
    EXPECT_EQ(money().Money(), 99);
    EXPECT_EQ(Entry("lifeUpgradeName").currentUpgradeLevel, 0);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(announced, 0);
}

TEST_F(Shop, TheLastLevelSaysSoAndCannotBeBoughtWhateverTheCoins) {
    auto& hunter = Entry("hunterUpgrName");
    hunter.currentUpgradeLevel = hunter.maxUpgradeLevel;
    // Plenty of coins, so that only the level can be the reason for the refusal.
    money().SetMoney(100000);
    Open();
    EXPECT_EQ(Price("hunterUpgrName"), "MAX");
    EXPECT_FALSE(Buy("hunterUpgrName").interactable);
    const int saves = Saves();
    EXPECT_FALSE(UpgradeElement::ApplyUpgrade(hunter));
    EXPECT_EQ(money().Money(), 100000);
    EXPECT_EQ(hunter.currentUpgradeLevel, hunter.maxUpgradeLevel);
    EXPECT_EQ(Saves(), saves);
}

TEST_F(Shop, CoinsThatChangeWhileOpenRebuildTheRowsAndTheVideoPaysByTheEconomyLevel) {
    Entry("economyUpgrName").currentUpgradeLevel = 2;
    money().SetMoney(50);
    Open();
    // A Ref turns false once its object is destroyed, which is how the rebuild is seen below; a
    // raw pointer could not show it.
    const Engine::Ref<Engine::GameObject> oldRow = Row("lifeUpgradeName");
    EXPECT_FALSE(Buy("lifeUpgradeName").interactable);
    auto* reward = shop->reward.get();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->gameObject().GetComponentInChildren<Engine::Text>()->text,
              "Watch a video: +80 coins");
    ASSERT_TRUE(reward->RewardAction);
    // Calls the reward directly, so no video has to play: 50 + 80 = 130. Life was out of reach at
    // 50 and is affordable at 130.
    reward->RewardAction();
    EXPECT_EQ(money().Money(), 130);
    EXPECT_FALSE(oldRow);  // rebuilt
    EXPECT_TRUE(Buy("lifeUpgradeName").interactable);
    EXPECT_EQ(shop->moneyText->text, "130");
    // The counter flashes green.
    world.Step(0.2);
    EXPECT_GT(shop->moneyText->color.g, shop->moneyText->color.r);
}

TEST_F(Shop, ClosedRowsAreNotRebuiltByCoinChanges) {
    Open();
    shop->closeButton->Click();
    // Taken after closing, so that a destroyed row could only be due to the coins.
    const Engine::Ref<Engine::GameObject> row = Row("lifeUpgradeName");
    money().SetMoney(500);
    EXPECT_TRUE(row);
}

}  // namespace
}  // namespace ShopTests
