#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/FamilyPlayer.h"
#include "autoplay/QuestPlayer.h"
#include "autoplay/ShopPlayer.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "quests/LevelKill.h"
#include "quests/QuestAnimalPlacer.h"
#include "quests/QuestController.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

constexpr double kFrame = 1.0 / 30;

using TestSupport::ContentDir;

const Content::DataAssets& Assets() {
    static const Content::DataAssets assets = Content::LoadDataAssets(ContentDir());
    return assets;
}

// A headless game scene played by the AutoPlayer, with a data folder of its own.
class Play {
  public:
    explicit Play(std::uint32_t seed) : folder_("quillomb-sim-" + std::to_string(seed)) {
        TestSupport::GameStart start;
        start.seed = seed;
        start.assets = &Assets();
        world_ = TestSupport::StartShippedGame(folder_.path(), start);
        Engine::GameObject& go = world_->CreateObject("AutoPlayer");
        world_->DontDestroyOnLoad(go);
        bot_ = &go.AddComponent<Autoplay::AutoPlayer>();
        world_->scenes().LoadScene("game");
        // The first launch is TutorialPlayerTest's: this one plays from where it ends.
        TestSupport::AsReturningPlayer(*world_);
    }
    ~Play() { world_.reset(); }
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            world_->Step(kFrame);
    }
    Engine::World& world() { return *world_; }
    Autoplay::AutoPlayer& bot() { return *bot_; }
    int Money() const { return Data::GameData::Instance()->moneyData->Money(); }
    int Food() const { return Data::GameData::Instance()->moneyData->Food(); }

  private:
    TestSupport::ScratchFolder folder_;
    std::unique_ptr<Engine::World> world_;
    Engine::Ref<Autoplay::AutoPlayer> bot_;
};

struct Outcome {
    std::map<std::string, int> kills;
    std::int64_t xp = 0;
    int coins = 0, food = 0, deaths = 0, eatClicks = 0, pickUpClicks = 0;
    std::uint64_t hash = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome PlayFor(std::uint32_t seed, double seconds) {
    Play play(seed);
    play.Seconds(seconds);
    Outcome o;
    o.kills = play.bot().kills;
    o.xp = play.bot().xpGained;
    o.coins = play.Money();
    o.food = play.Food();
    o.deaths = play.bot().deaths;
    o.eatClicks = play.bot().eatClicks;
    o.pickUpClicks = play.bot().pickUpClicks;
    o.hash = Autoplay::StateHash(play.world());
    return o;
}

TEST(AutoPlayerTest, TheSameSeedPlaysTheSameAndHuntsEatsAndCollects) {
    const Outcome first = PlayFor(1, 100);
    const Outcome again = PlayFor(1, 100);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.hash, PlayFor(8, 20).hash);

    // One seed's 100 seconds may miss a coin or a kill; three seeds together do not.
    int kills = 0, coins = 0, carcasses = 0;
    std::int64_t xp = 0;
    for (const Outcome& o : {first, PlayFor(2, 100), PlayFor(3, 100)}) {
        for (const auto& [name, count] : o.kills)
            kills += count;
        xp += o.xp;
        coins += o.coins;
        carcasses += o.eatClicks + o.pickUpClicks;
        // Each carcass taken is 1 to 3 food.
        EXPECT_GE(o.food, o.pickUpClicks);
        EXPECT_LE(o.food, 3 * o.pickUpClicks);
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(xp, 0);
    EXPECT_GT(coins, 0);
    EXPECT_GT(carcasses, 0);
}

TEST(AutoPlayerTest, AfterADeathItStartsAnotherPlayAndCarriesOn) {
    Play play(11);
    play.Seconds(3);
    Engine::Ref<Game::GameState> hub = Game::GameState::instance();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(hub->player);
    hub->player->GetHit(nullptr, 1000);
    play.Seconds(1);
    EXPECT_EQ(play.bot().activity(), Autoplay::AutoActivity::Dead);
    EXPECT_EQ(play.bot().deaths, 1);
    play.Seconds(12);
    EXPECT_FALSE(hub);
    ASSERT_NE(Game::GameState::instance(), nullptr);
    Game::Player* player = Game::GameState::instance()->player.get();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(play.bot().deaths, 1);
    EXPECT_EQ(play.bot().restarts, 1);
    EXPECT_NE(play.bot().activity(), Autoplay::AutoActivity::Dead);
    EXPECT_EQ(play.world().time().timeScale(), 1.0f);
    // It plays on: the new play's animal moves (after a fight on the spot, maybe).
    const Engine::Vector3 from = player->transform().position();
    play.Seconds(10);
    EXPECT_GT(Engine::Vector3::Distance(from, player->transform().position()), 3.0f);
}

// A kill quest that brings its own animal along points the arrow (and so the scripted player's
// errand) at that animal. Walked up to like a checkpoint, it was never struck: the player stood
// beside it for the rest of the session, and no other prey was hunted either.
TEST(AutoPlayerTest, AKillQuestsOwnAnimalIsHuntedWhenWorthTheFightAndOtherPreyMeanwhile) {
    const struct {
        const char* what;
        int level, lifePoints, attackPoints;
        bool wins;
    } cases[] = {
        // The level that the quest is offered at, its points spent on life and attack.
        {"level 10", 10, 4, 5, true},
        // A fresh player would lose that fight: it hunts what it can beat instead.
        {"level 1", 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play play(1);
        play.bot().gameObject().AddComponent<Autoplay::QuestPlayer>();
        auto record = Data::GameData::Instance()->skillData->GetPlayerStats();
        record->level = c.level;
        record->skillLifePoints = c.lifePoints;
        record->skillAttackPoints = c.attackPoints;
        play.Seconds(1);
        auto* controller = play.world().FindObjectOfType<Data::Levels::QuestController>();
        ASSERT_NE(controller, nullptr);
        std::shared_ptr<Data::Levels::Level> quest;
        for (const auto& level : controller->levels)
            if (dynamic_cast<Data::Levels::LevelKill*>(level.get()))
                for (const auto& prefab : level->levelPrefabs)
                    if (prefab &&
                        prefab->GetComponentInChildren<Data::Levels::QuestAnimalPlacer>(true))
                        quest = level;
        ASSERT_NE(quest, nullptr) << "no kill quest places an animal";
        controller->StartQuest(quest);
        Engine::Ref<Engine::GameObject> animal;
        for (const auto& copy : controller->instantiatedQuestObjects)
            if (copy)
                if (auto* placer = copy->GetComponentInChildren<Data::Levels::QuestAnimalPlacer>())
                    animal = placer->placed;
        ASSERT_TRUE(animal);
        const std::string name = animal->name;

        for (int i = 0; i < 240 && controller->questsWon == 0; ++i)
            play.Seconds(0.5);
        EXPECT_EQ(controller->questsWon, c.wins ? 1 : 0);
        EXPECT_EQ(controller->questsLost, 0);
        EXPECT_EQ(play.bot().deaths, 0);
        EXPECT_EQ(play.bot().kills[name], c.wins ? 1 : 0) << name;
        // The hunt goes on: after the quest, or beside it while it runs.
        const int before = play.bot().TotalKills();
        play.Seconds(60);
        EXPECT_GT(play.bot().TotalKills(), before);
    }
}

template <class Kind>
Game::AnimalBotCommon& MakeBot(Engine::World& world, float health, float damage) {
    auto& bot = world.CreateObject("bot").AddComponent<Kind>();
    bot.currHealth = health;
    bot.damage = damage;
    return bot;
}

TEST(AutoPlayerTest, ItFightsOnlyWhatItExpectsToBeat) {
    Engine::World world(1);
    struct Case {
        const char* what;
        Game::AnimalBotCommon& bot;
        float health, damage;
        float expected;
        bool beat;
    } cases[] = {
        // A coward never hits back, however long it takes.
        {"hare", MakeBot<Game::AnimalBotCoward>(world, 10, 0), 20, 1, 0, true},
        {"strong coward", MakeBot<Game::AnimalBotCoward>(world, 500, 50), 1, 1, 0, true},
        // 40 strikes of 0.6 s: 24 s, a hit at once and one every 2 s.
        {"goat", MakeBot<Game::AnimalBotPeasful>(world, 40, 5), 20, 1, 65, false},
        {"goat, strong player", MakeBot<Game::AnimalBotPeasful>(world, 40, 5), 100, 20, 5, true},
        // 5 strikes: 3 s, two hits of 9.
        {"wolf", MakeBot<Game::AnimalBot>(world, 45, 9), 31, 10, 18, true},
        {"wolf, weaker player", MakeBot<Game::AnimalBot>(world, 45, 9), 29, 10, 18, false},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Autoplay::ExpectedDamage(c.bot, c.damage, 0.6f), c.expected) << c.what;
        EXPECT_EQ(Autoplay::CanBeat(c.bot, c.health, c.damage, 0.6f, 0.6f), c.beat) << c.what;
    }
    // Without damage of its own the player beats nothing that fights back.
    EXPECT_FALSE(Autoplay::CanBeat(cases[2].bot, 1000, 0, 0.6f, 0.6f));
}

}  // namespace

// The balance of a new player's first minutes, judged by a player that plays like a person: it
// sees only what the camera shows, attacks the nearest animal it sees, and runs only when badly
// hurt. Over three seeds each first five minutes costs at most one death and gives five kills.
// It plays with the same companions as `quillomb sim`, which close the windows that open over
// play (the first level-up would otherwise stop the five minutes after one).
TEST(AutoPlayerTest, ANovicesFirstFiveMinutesAreFair) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Play play(seed);
        play.bot().profile = Autoplay::AutoProfile::Novice;
        Engine::GameObject& companions = play.bot().gameObject();
        companions.AddComponent<Autoplay::ShopPlayer>();
        companions.AddComponent<Autoplay::QuestPlayer>();
        companions.AddComponent<Autoplay::FamilyPlayer>();
        // Five minutes of play: game time, which stands still while a window is open.
        for (int i = 0; i < 10 && play.world().time().time() < 5 * 60; ++i)
            play.Seconds(5 * 60 - play.world().time().time());
        EXPECT_GE(play.world().time().time(), 5 * 60 - 0.1) << "the game stopped";
        EXPECT_LE(play.bot().deaths, 1);
        EXPECT_GE(play.bot().TotalKills(), 5);
    }
}
