/*
 * Follows a carcass from the kill to the moment it is used or withdrawn. A dead animal with the
 * player in its volume enters the controller's list, the list decides whether the two buttons are
 * shown, and a click uses up an entry for food or for health. Most steps go through real kills and
 * player moves, so frames must pass before a change of position shows; the draw test feeds the
 * controller directly instead.
 */
#include "WildWorld.h"
#include "engine/locomotion/Animal.h"
#include "engine/ui/Selectables.h"
#include "player/Player.h"
#include "player/PlayerUpgrades.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/EatableBot.h"
#include "wildlife/FoodController.h"

namespace WildTest {
namespace {

using Quillomb::Content::AnimalKind;
using Quillomb::Game::AnimalBot;
using Quillomb::Game::EatableBot;
using Quillomb::Game::FoodController;

// Adds a food controller with its two buttons and the upgrades to the base world, and gives the
// player a body that the carcass volumes can notice.
class FoodTest : public WildWorld {
  protected:
    FoodController* food = nullptr;
    Engine::Button* pick = nullptr;
    Engine::Button* eat = nullptr;
    Quillomb::Menu::Upgrades::PlayerUpgrades* upgrades = nullptr;

    void SetUp() override {
        WildWorld::SetUp();
        auto& body = player->gameObject().AddComponent<Engine::SphereCollider>();
        body.SetRadius(0.3f);
        auto& go = world.CreateObject("Food");
        // The object stays inactive until its references are filled in, so the controller does not
        // wake with missing buttons or upgrades. SetButtons follows once it is active.
        go.SetActive(false);
        food = &go.AddComponent<FoodController>();
        pick = &world.CreateObject("Pick").AddComponent<Engine::Button>();
        eat = &world.CreateObject("Eat").AddComponent<Engine::Button>();
        food->pickUpFoodBtn = pick;
        food->eatFoodBtn = eat;
        upgrades = &world.CreateObject("Upgrades")
                        .AddComponent<Quillomb::Menu::Upgrades::PlayerUpgrades>();
        food->playerUpgrades = upgrades;
        game->foodController = food;
        go.SetActive(true);
        food->SetButtons();
        world.Step(kFrame);
    }
    bool Shown() const {
        // Both buttons have to agree, so each query also checks that neither is left behind.
        EXPECT_EQ(pick->gameObject().activeSelf(), eat->gameObject().activeSelf());
        return pick->gameObject().activeSelf();
    }
    AnimalBot& Kill(Vector3 at) {
        auto& go = Place(Species(AnimalKind::Hostile), at);
        // The player must be known to the volume before the animal dies, otherwise a kill at close
        // range would not be offered at once.
        world.Step(kFrame);
        world.Step(kFrame);  // the volume has heard of the player by now
        auto& bot = *go.GetComponent<AnimalBot>();
        // 100 damage against the 30 health of the test species kills with one hit.
        bot.GetHit(player, 100);
        return bot;
    }
};

TEST_F(FoodTest, TheButtonsFollowTheCarcassesWithinReach) {
    AnimalBot& near = Kill({0, 0, 0});
    EXPECT_TRUE(Shown());                  // killed with the player inside: offered at once
    // The eatable radius of 1.5 and the player's 0.3 reach about 1.8 m. An animal at 2.6 m is
    // therefore out of reach, while the midpoint, about 1.3 m from each, is inside both volumes.
    AnimalBot& away = Kill({2.6f, 0, 0});  // killed from outside its volume
    ASSERT_EQ(food->eatables.size(), 1u);
    // Between the two: within reach of both.
    player->transform().SetPosition((near.transform().position() + away.transform().position()) *
                                    0.5f);
    world.Step(kFrame);
    ASSERT_EQ(food->eatables.size(), 2u);
    // The eatable part sits on a child of the animal, so its parent tells which carcass an entry
    // belongs to. New ones go to the end of the list.
    EXPECT_EQ(food->eatables[1]->gameObject().transform().parent(), &away.transform());

    pick->Click();  // uses the earlier one
    EXPECT_FALSE(near.gameObject().activeSelf());
    EXPECT_TRUE(away.gameObject().activeSelf());
    EXPECT_EQ(money->Food(), 1);  // no hunter chance
    EXPECT_TRUE(Shown());

    // Stepping off keeps the offer for a moment, so the button is still there under the finger;
    // coming back within it keeps the offer, staying away withdraws it.
    const Engine::Vector3 on = player->transform().position();
    player->transform().SetPosition({-50, 0, -50});
    world.Step(kFrame);
    EXPECT_TRUE(Shown());
    Run(1.0);
    player->transform().SetPosition(on);
    world.Step(kFrame);
    // By now more than two seconds have passed since the player first left, longer than the offer
    // lasts below. A countdown that the return had not cancelled would have hidden the buttons.
    Run(1.0);
    EXPECT_TRUE(Shown()) << "withdrawn although the player came back";
    player->transform().SetPosition({-50, 0, -50});
    // Still offered after 1.25 s and gone after 1.75 s, so the delay may be tuned between these
    // two without touching the test.
    Run(1.25);
    EXPECT_TRUE(Shown());
    Run(0.5);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(food->eatables.empty());

    // A living animal is no food, even with the player inside its volume.
    Engine::GameObject& alive = Place(Species(AnimalKind::Hostile), {-50, 0, -50});
    Run(0.5);
    EXPECT_TRUE(alive.activeSelf());
    EXPECT_FALSE(Shown());
}

TEST_F(FoodTest, ACarcassThatTimesOutInReachLeavesTheList) {
    AnimalBot& bot = Kill({0, 0, 0});
    EXPECT_TRUE(Shown());
    // The player never moves here, so the entry has to go because the carcass itself disappears.
    Run(20.25);
    EXPECT_FALSE(bot.gameObject().activeSelf());
    EXPECT_FALSE(Shown());
}

TEST_F(FoodTest, EatingRestoresTenHealthUpToTheMaximumAndPlaysTheSound) {
    auto& vitals = world.CreateObject("Vitals");
    vitals.AddComponent<Engine::Animal>().life = 50;
    auto& p = vitals.AddComponent<Quillomb::Game::Player>();
    // The maximum is chosen so that the second meal is cut short: 50 + 10 gives 60, and 60 + 10 is
    // held at 64.
    p.SetMaxHealth(64);
    p.SetHealth(50);
    food->player = &p;
    Kill({0, 0, 0});
    Kill({0.5f, 0, 0});
    ASSERT_EQ(food->eatables.size(), 2u);
    eat->Click();
    EXPECT_FLOAT_EQ(p.Health(), 60);
    eat->Click();
    EXPECT_FLOAT_EQ(p.Health(), 64);
    EXPECT_FALSE(Shown());
    const auto played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string("eat")), 2);
    eat->Click();  // nothing left: nothing happens
    EXPECT_EQ(Played().size(), played.size());
}

// The extra food follows the hunter chance c: 1 at 0, 1 or 2 below 1, 2 or 3 above 1.
TEST_F(FoodTest, TheExtraFoodDrawFollowsTheHunterChance) {
    struct Case {
        float chance;
        int low, high;
        double highShare;
    };
    auto& go = world.CreateObject("Carcasses");
    for (const Case c : {Case{0, 1, 1, 1.0}, Case{0.4f, 1, 2, 0.4}, Case{1.5f, 2, 3, 0.5}}) {
        // With chance 0 the low and high results are both 1, so every pick counts as high and the
        // expected share is 1.
        SCOPED_TRACE(c.chance);
        upgrades->currentHunterChanceToGetMoreFood = c.chance;
        int highs = 0;
        constexpr int kPicks = 400;
        for (int i = 0; i < kPicks; ++i) {
            auto& e = go.AddComponent<EatableBot>();
            // Reporting a bare component by hand replaces the kill and the volume, which makes
            // hundreds of draws cheap.
            food->FoodFound(e);
            // The food total keeps growing over all the picks, so only the difference shows what
            // this one gave.
            const int before = money->Food();
            food->PickUp();
            const int got = money->Food() - before;
            ASSERT_GE(got, c.low);
            ASSERT_LE(got, c.high);
            if (got == c.high) ++highs;
        }
        // The tolerance of 0.07 is 28 picks out of 400: at chance 0.4, between 132 and 188 picks
        // may give the high amount.
        EXPECT_NEAR(static_cast<double>(highs) / kPicks, c.highShare, 0.07);
    }
}

}  // namespace
}  // namespace WildTest
