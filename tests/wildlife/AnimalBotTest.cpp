#include <cmath>

#include "WildWorld.h"
#include "utils/Timer.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"
#include "wildlife/EatableBot.h"

namespace WildTest {
namespace {

using Quillomb::Content::AnimalKind;
using Quillomb::Game::AnimalBot;
using Quillomb::Game::AnimalBotCoward;
using Quillomb::Game::AnimalBotPeasful;

using AnimalBotTest = WildWorld;

// Cooldown 2 s paces the strikes; with a shorter cooldown the 1.5 s of Attacking still does.
TEST_F(AnimalBotTest, AHostileAnimalPursuesAtTwiceItsSpeedAndStrikesOnItsCooldown) {
    struct Case {
        float cooldown;
        double minGap, maxGap;
    };
    for (const Case c : {Case{2.0f, 2.0, 2.0 + kFrame}, Case{0.5f, 1.5, 1.5 + 2 * kFrame}}) {
        SCOPED_TRACE(c.cooldown);
        player->hitTimes.clear();
        player->damagers.clear();
        // A species of its own each time: only a copy's first life targets the player.
        auto species = Species(AnimalKind::Hostile);
        species.name += std::to_string(c.cooldown);
        auto& go = Place(species, {10, 0, 0});
        auto& bot = *go.GetComponent<AnimalBot>();
        auto& agent = *go.GetComponent<Engine::NavMeshAgent>();
        world.Step(kFrame);  // Start: the player becomes its enemy
        go.GetComponent<Quillomb::Utils::Timer>()->cooldown = c.cooldown;
        world.Step(kFrame);
        EXPECT_EQ(bot.currentState, AnimalBot::State::Pursue);
        EXPECT_FLOAT_EQ(agent.speed(), 4.0f);
        float fastest = 0;
        bool struckWhileAttacking = false;
        for (int i = 0; i < static_cast<int>(10 / kFrame); ++i) {
            const auto before = bot.currentState;
            const std::size_t hits = player->hitTimes.size();
            world.Step(kFrame);
            if (before == AnimalBot::State::Attacking && bot.currentState == before &&
                player->hitTimes.size() != hits)
                struckWhileAttacking = true;
            if (player->hitTimes.empty()) fastest = std::max(fastest, HorizontalSpeed(agent));
        }
        EXPECT_GT(fastest, 2.5f);   // beyond its walking speed of 2
        EXPECT_LE(fastest, 4.01f);  // and no faster than twice it
        EXPECT_FALSE(struckWhileAttacking);
        ASSERT_GE(player->hitTimes.size(), 4u);
        for (std::size_t i = 1; i < player->hitTimes.size(); ++i) {
            const double gap = player->hitTimes[i] - player->hitTimes[i - 1];
            EXPECT_GE(gap, c.minGap - 1e-9);
            EXPECT_LE(gap, c.maxGap + 1e-9);
        }
        EXPECT_EQ(player->damagers.front(), &bot);
        spawner->ReturnInPull(bot);
    }
}

TEST_F(AnimalBotTest, TheKillingHitReportsInOrderAndAHitOnTheDeadReportsNothing) {
    Place(Species(AnimalKind::Hostile), {40, 0, 40});
    // The second copy is made by the pool and still carries the template's name.
    auto& go = Place(Species(AnimalKind::Hostile), {-40, 0, 40});
    auto& bot = *go.GetComponent<AnimalBot>();
    world.Step(kFrame);
    bot.GetHit(player, 20);
    EXPECT_TRUE(reports.empty());
    EXPECT_FLOAT_EQ(bot.CurrHealth(), 10);
    bot.GetHit(player, 10);  // exactly the health left: 0 counts as dead
    EXPECT_TRUE(bot.IsDead());
    EXPECT_EQ(bot.currentState, AnimalBot::State::Death);
    const std::vector<std::string> expected{"xp 25 popups 2", "scores 15 popups 3", "kill boar"};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(Played(), (std::vector<std::string>{"hurt", "die"}));
    ASSERT_EQ(popups->popups.size(), 3u);
    auto* text = popups->popups[2]->GetComponentInChildren<Quillomb::Game::TextMesh>();
    EXPECT_EQ(text->text, "25");
    EXPECT_EQ(popups->popups[0]->GetComponentInChildren<Quillomb::Game::TextMesh>()->text, "20");

    bot.GetHit(player, 5);
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(popups->popups.size(), 3u);
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_FLOAT_EQ(bot.CurrHealth(), 0);
}

// The kill pays the species' coins at once, shown over the carcass as "+N" by the coin popup
// (the one with the coin icon); a species that pays none shows none.
TEST_F(AnimalBotTest, AKillPaysItsSpeciesCoinsAndShowsThemWithTheCoinPopup) {
    for (const int coins : {0, 7}) {
        SCOPED_TRACE(coins);
        auto s = Species(AnimalKind::Coward);
        s.name = coins ? "paying" : "free";
        s.coins = coins;
        auto& bot = *Place(s, {40, 0, 40}).GetComponent<Quillomb::Game::AnimalBotCommon>();
        world.Step(kFrame);
        const int before = money->Money();
        const std::size_t shown = popups->popups.size();
        bot.GetHit(player, 1000);
        ASSERT_TRUE(bot.IsDead());
        EXPECT_EQ(money->Money(), before + coins);
        std::vector<std::string> coinTexts;
        for (std::size_t i = shown; i < popups->popups.size(); ++i)
            if (popups->popups[i]->name == "PopupCoin")
                coinTexts.push_back(
                    popups->popups[i]->GetComponentInChildren<Quillomb::Game::TextMesh>()->text);
        EXPECT_EQ(coinTexts, coins ? std::vector<std::string>{"+7"} : std::vector<std::string>{});
    }
}

TEST_F(AnimalBotTest, ACarcassGoesBackWhenEatenOrAfterTwentySeconds) {
    for (const bool eaten : {true, false}) {
        SCOPED_TRACE(eaten);
        auto& go = Place(Species(AnimalKind::Hostile), {40, 0, 40});
        auto& bot = *go.GetComponent<AnimalBot>();
        world.Step(kFrame);
        bot.GetHit(player, 100);
        Run(5);
        ASSERT_TRUE(go.activeSelf());
        if (eaten) {
            go.GetComponentInChildren<Quillomb::Game::EatableBot>(true)->Eaten();
            EXPECT_FALSE(go.activeSelf());
            EXPECT_TRUE(spawner->spawnedObjects.empty());
            // The cancelled wait never releases its next life.
            auto* again = world.Service<Engine::ObjectPool>().Acquire("boar", {40, 0, 40}, {});
            ASSERT_EQ(again, &go);
            Run(16);
            EXPECT_TRUE(go.activeSelf());
            world.Service<Engine::ObjectPool>().Release(go);
        } else {
            Run(15 - 2 * kFrame);
            EXPECT_TRUE(go.activeSelf());
            Run(3 * kFrame);
            EXPECT_FALSE(go.activeSelf());
            EXPECT_TRUE(spawner->spawnedObjects.empty());
        }
    }
}

TEST_F(AnimalBotTest, AHitCowardDashesAtThreeTimesItsSpeedThenTiresAndFleesAtItsWalk) {
    auto s = Species(AnimalKind::Coward);
    s.attackRange = 9;  // its flight range
    auto& go = Place(s, {4, 0, 0});
    auto& bot = *go.GetComponent<AnimalBotCoward>();
    auto& agent = *go.GetComponent<Engine::NavMeshAgent>();
    Run(1);
    EXPECT_EQ(bot.currentState, AnimalBotCoward::State::Move);  // not hit yet: walks on
    EXPECT_FLOAT_EQ(agent.speed(), 2);

    // The player keeps close behind it throughout.
    const auto stepClose = [&] {
        player->transform().SetPosition(go.transform().position() + Vector3{1, 0, 0});
        world.Step(kFrame);
    };
    player->transform().SetPosition(go.transform().position() + Vector3{1, 0, 0});
    bot.GetHit(player, 1);
    world.Step(kFrame);
    EXPECT_EQ(bot.currentState, AnimalBotCoward::State::RunningAway);
    EXPECT_FLOAT_EQ(agent.speed(), 6);
    const double hitAt = world.time().time();
    const Vector3 from = go.transform().position();
    float fastest = 0;
    while (bot.currentState == AnimalBotCoward::State::RunningAway &&
           world.time().time() < hitAt + 6) {
        stepClose();
        const double t = world.time().time() - hitAt;
        if (bot.currentState != AnimalBotCoward::State::RunningAway) break;
        // The dash for dashSeconds, then out of breath: its walking speed.
        if (t < bot.dashSeconds - kFrame) {
            EXPECT_FLOAT_EQ(agent.speed(), 6) << t << " s after the hit";
        } else if (t > bot.dashSeconds + kFrame) {
            EXPECT_FLOAT_EQ(agent.speed(), 2) << t << " s after the hit";
        }
        fastest = std::max(fastest, HorizontalSpeed(agent));
    }
    EXPECT_EQ(bot.currentState, AnimalBotCoward::State::Idle);
    EXPECT_NEAR(world.time().time() - hitAt, 5, kFrame + 1e-9);
    EXPECT_GT(fastest, 4.5f);
    EXPECT_LE(fastest, 6.01f);
    // Farther than walking speed could carry it in 5 s.
    EXPECT_GT((go.transform().position() - from).magnitude(), 12);

    // Close again while out of breath: the next decision flees once more, at its walk.
    stepClose();
    EXPECT_EQ(bot.currentState, AnimalBotCoward::State::RunningAway);
    EXPECT_TRUE(bot.OutOfBreath());
    EXPECT_FLOAT_EQ(agent.speed(), 2);
    // Rested by the end of that flight: the one after it is a dash again.
    while (bot.currentState == AnimalBotCoward::State::RunningAway &&
           world.time().time() < hitAt + 11)
        stepClose();
    EXPECT_FALSE(bot.OutOfBreath());
    stepClose();
    EXPECT_EQ(bot.currentState, AnimalBotCoward::State::RunningAway);
    EXPECT_FLOAT_EQ(agent.speed(), 6);
}

TEST_F(AnimalBotTest, APeacefulAnimalWandersUntilHitThenFightsAndComesBackCalm) {
    auto& go = Place(Species(AnimalKind::Peaceful), {2, 0, 0});
    auto& bot = *go.GetComponent<AnimalBotPeasful>();
    auto& agent = *go.GetComponent<Engine::NavMeshAgent>();
    Run(3);
    EXPECT_EQ(bot.Enemy(), player);  // its first life targets the player...
    EXPECT_EQ(bot.currentState, AnimalBotPeasful::State::Move);
    EXPECT_TRUE(player->hitTimes.empty());  // ...but leaves it alone

    player->transform().SetPosition(go.transform().position() + Vector3{8, 0, 0});
    bot.GetHit(player, 1);
    world.Step(kFrame);
    EXPECT_EQ(bot.currentState, AnimalBotPeasful::State::Pursue);
    EXPECT_FLOAT_EQ(agent.speed(), 4);
    Run(8);
    ASSERT_GE(player->hitTimes.size(), 2u);
    EXPECT_GE(player->hitTimes[1] - player->hitTimes[0], 2.0 - 1e-9);

    spawner->ReturnInPull(bot);
    auto& again =
        Place(Species(AnimalKind::Peaceful), player->transform().position() + Vector3{2, 0, 0});
    ASSERT_EQ(&again, &go);
    EXPECT_FALSE(bot.currentAgressiveness);
    EXPECT_EQ(bot.Enemy(), nullptr);
    EXPECT_FLOAT_EQ(bot.CurrHealth(), 30);
    const std::size_t hits = player->hitTimes.size();
    Run(3);
    EXPECT_EQ(player->hitTimes.size(), hits);
    EXPECT_EQ(bot.currentState, AnimalBotPeasful::State::Move);
}

// The pool takes an animal back in the middle of a strike (or a dash): its next life, hit before
// it has made a single decision, still fights (or flees) like a fresh one.
TEST_F(AnimalBotTest, AnAnimalTakenBackMidActionStartsItsNextLifeAfresh) {
    const auto busy = [](Engine::GameObject& go) {
        if (auto* c = go.GetComponent<AnimalBotCoward>())
            return c->currentState == AnimalBotCoward::State::RunningAway;
        return go.GetComponent<AnimalBot>()->currentState == AnimalBot::State::Attacking;
    };
    for (const AnimalKind kind : {AnimalKind::Hostile, AnimalKind::Peaceful, AnimalKind::Coward}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto species = Species(kind);
        species.name += std::to_string(static_cast<int>(kind));
        species.health = 1000;
        player->transform().SetPosition({0, 0, 0});
        auto& go = Place(species, {2, 0, 0});
        auto& bot = *go.GetComponent<Quillomb::Game::AnimalBotCommon>();
        world.Step(kFrame);
        // The peaceful and the coward need a hit before they act at all.
        if (kind != AnimalKind::Hostile) bot.GetHit(player, 1);
        for (int i = 0; i < static_cast<int>(10 / kFrame) && !busy(go); ++i)
            world.Step(kFrame);
        ASSERT_TRUE(busy(go));
        spawner->ReturnInPull(bot);

        const Vector3 at = player->transform().position() + Vector3{2, 0, 0};
        ASSERT_EQ(&Place(species, at), &go);
        bot.GetHit(player, 1);  // before its first decision
        const std::size_t hits = player->hitTimes.size();
        Run(10);
        if (kind == AnimalKind::Coward)
            EXPECT_GT((go.transform().position() - at).magnitude(), 15);
        else
            EXPECT_GE(player->hitTimes.size() - hits, 4u);
        spawner->ReturnInPull(bot);
    }
}

}  // namespace
}  // namespace WildTest
