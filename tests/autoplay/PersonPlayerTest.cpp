#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "autoplay/FamilyPlayer.h"
#include "autoplay/HatPlayer.h"
#include "autoplay/PersonPlayer.h"
#include "autoplay/QuestPlayer.h"
#include "autoplay/ShopPlayer.h"
#include "autoplay/SpendingTally.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "customization/CustomizationData.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotPeasful.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;
using Autoplay::PersonActivity;

constexpr double kPersonFrame = 1.0 / 30;

using TestSupport::ContentDir;

const Content::DataAssets& PersonAssets() {
    static const Content::DataAssets assets = Content::LoadDataAssets(ContentDir());
    return assets;
}

// A headless game scene played by the PersonPlayer, with a data folder of its own.
class PersonPlay {
  public:
    explicit PersonPlay(std::uint32_t seed) : folder_("quillomb-person-" + std::to_string(seed)) {
        TestSupport::GameStart start;
        start.seed = seed;
        start.assets = &PersonAssets();
        world_ = TestSupport::StartShippedGame(folder_.path(), start);
        Engine::GameObject& go = world_->CreateObject("Person");
        world_->DontDestroyOnLoad(go);
        person_ = &go.AddComponent<Autoplay::PersonPlayer>();
        // The companions `quillomb sim` gives it close the windows that open over play.
        go.AddComponent<Autoplay::ShopPlayer>();
        go.AddComponent<Autoplay::HatPlayer>();
        go.AddComponent<Autoplay::QuestPlayer>();
        go.AddComponent<Autoplay::FamilyPlayer>();
        world_->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world_);
    }
    ~PersonPlay() { world_.reset(); }
    PersonPlay(const PersonPlay&) = delete;
    PersonPlay& operator=(const PersonPlay&) = delete;

    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds / kPersonFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            world_->Step(kPersonFrame);
    }
    Engine::World& world() { return *world_; }
    Autoplay::PersonPlayer& person() { return *person_; }
    Game::Player& player() { return *Game::GameState::instance()->player; }

    // A hostile animal (a wolf or a boar), once the spawners have placed one (none comes near
    // in a play's first minute).
    Game::AnimalBot* Hostile() {
        for (int i = 0; i < 90 * 30; ++i) {
            for (Game::AnimalBot* bot : world_->FindObjectsOfType<Game::AnimalBot>())
                if (!dynamic_cast<Game::AnimalBotPeasful*>(bot) && !bot->IsDead()) return bot;
            world_->Step(kPersonFrame);
        }
        return nullptr;
    }

  private:
    TestSupport::ScratchFolder folder_;
    std::unique_ptr<Engine::World> world_;
    Engine::Ref<Autoplay::PersonPlayer> person_;
};

// A hostile animal that has shown nothing yet stands in front of the player and bites it: the
// person turns on it a reaction time later, unless its health is low: then it runs, sprinting.
TEST(PersonPlayerTest, BittenItFightsBackAndRunsOnlyWhenBadlyHurt) {
    for (const float share : {1.0f, 0.2f}) {
        SCOPED_TRACE("health share " + std::to_string(share));
        PersonPlay play(3);
        play.Seconds(1);
        Game::AnimalBot* hostile = play.Hostile();
        ASSERT_NE(hostile, nullptr);
        Game::Player& player = play.player();
        player.SetHealth(share * player.MaxHealth());
        player.SetEnergy(player.MaxEnergy());
        const Engine::Transform& body = player.transform();
        // Wandering, not after the player (a charge would show what it is), its mark hidden.
        hostile->SetEnemy(nullptr);
        if (Engine::Transform* mark = hostile->transform().Find("HostileMarker"))
            mark->gameObject().SetActive(false);
        hostile->transform().SetPosition(body.position() + body.forward() * 2.0f);
        // A person who has not met this kind yet.
        play.person().sight = Autoplay::PersonSight{};
        play.Seconds(0.2);
        ASSERT_EQ(play.person().sight.KindOf(*hostile), Autoplay::AnimalKind::Unknown);

        // The bite, as the animal's strike deals it.
        player.GetHit(hostile, hostile->damage);
        const float bitten = play.world().time().time();
        // Not yet: a reaction takes 0.6 s at least.
        play.Seconds(0.4);
        EXPECT_NE(play.person().activity(), PersonActivity::Fight);
        EXPECT_NE(play.person().activity(), PersonActivity::Flee);
        // Then it acts.
        while (play.world().time().time() < bitten + 1.0f)
            play.world().Step(kPersonFrame);
        if (share == 1.0f) {
            EXPECT_EQ(play.person().activity(), PersonActivity::Fight);
            EXPECT_EQ(play.person().target(), hostile);
        } else {
            EXPECT_EQ(play.person().activity(), PersonActivity::Flee);
            play.Seconds(0.2);
            EXPECT_TRUE(player.speedUpActivated) << "a flight is a sprint";
            // It sprints until the energy bar is empty, then runs on without sprinting until
            // the bar has filled up again (the game would let a held key sprint again as soon
            // as the energy is above 2).
            player.SetEnergy(3.5f);
            float stopped = -1;
            int fleeFramesAfter = 0;
            for (int i = 0; i < 4 * 30; ++i) {
                play.world().Step(kPersonFrame);
                const float now = play.world().time().time();
                if (stopped < 0 && !player.speedUpActivated) stopped = now;
                if (stopped < 0 || play.person().activity() != PersonActivity::Flee) continue;
                ++fleeFramesAfter;
                if (player.Energy() < 0.9f * player.MaxEnergy()) {
                    ASSERT_FALSE(player.speedUpActivated)
                        << "sprinting again at " << player.Energy() << " energy";
                }
            }
            EXPECT_GT(stopped, 0) << "the sprint never stopped";
            EXPECT_GT(fleeFramesAfter, 60) << "the flight ended too soon to tell";
        }
    }
}

// After its first upgrade it saves for the cheapest hat (upgrades get only the coins beyond its
// price), then buys it through the customization menu, which it closes again.
TEST(PersonPlayerTest, ItSavesForAHatAndBuysItThroughTheMenu) {
    PersonPlay play(6);
    Autoplay::SpendingTally tally(play.world());
    auto step = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kPersonFrame + 0.5); ++i) {
            play.world().Step(kPersonFrame);
            tally.Update();
        }
    };
    step(1);
    auto& money = *Data::GameData::Instance()->moneyData;
    auto& hats = Data::GameData::Instance()->customiztionData->magic;
    const auto* shop = play.person().GetComponent<Autoplay::ShopPlayer>();
    const auto* hatPlayer = play.person().GetComponent<Autoplay::HatPlayer>();
    // The first coins go to an upgrade.
    if (shop->upgradesBought == 0) {
        int price = 0;
        for (const auto& info : *Data::GameData::Instance()->upgradeData)
            if (price == 0 || info.Price() < price) price = info.Price();
        money.SetMoney(money.Money() + price);
        step(3);
    }
    ASSERT_GT(shop->upgradesBought, 0);
    ASSERT_EQ(hatPlayer->hatsBought, 0);
    EXPECT_FALSE(tally.firstHat);

    // With the cheapest hat's price and 10 coins more it buys the hat, not first an upgrade
    // (which would leave too little for the hat).
    int cheapest = 0;
    for (std::size_t i = 0; i < hats.size(); ++i)
        if (!hats[i].bought && (cheapest == 0 || hats[i].price < hats[cheapest].price))
            cheapest = static_cast<int>(i);
    ASSERT_GT(cheapest, 0);
    const int upgrades = shop->upgradesBought;
    money.SetMoney(hats[cheapest].price + 10);
    const float offered = play.world().time().time();
    for (int i = 0; i < 10 * 30 && !hats[cheapest].bought; ++i)
        step(kPersonFrame);
    EXPECT_TRUE(hats[cheapest].bought);
    EXPECT_EQ(hatPlayer->hatsBought, 1);
    EXPECT_EQ(shop->upgradesBought, upgrades);
    EXPECT_EQ(money.Money(), 10);
    ASSERT_TRUE(tally.firstHat);
    EXPECT_GE(*tally.firstHat, offered);
    step(3);
    EXPECT_EQ(play.world().time().timeScale(), 1) << "the menu was left open";
}

// The same seed plays the same, another seed otherwise; and it does get somewhere.
TEST(PersonPlayerTest, TheSameSeedPlaysTheSame) {
    auto run = [](std::uint32_t seed) {
        PersonPlay play(seed);
        play.Seconds(90);
        const auto p = play.player().transform().position();
        return std::tuple(play.person().kills, play.person().deaths, p.x, p.z);
    };
    const auto first = run(4), other = run(5);
    EXPECT_EQ(first, run(4));
    EXPECT_NE(first, other);
    // One seed's minute and a half may pass without a kill; two together do not.
    EXPECT_FALSE(std::get<0>(first).empty() && std::get<0>(other).empty());
}

}  // namespace
