#include <algorithm>
#include <cmath>

#include "WildWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "hud/ThreatMarker.h"
#include "wildlife/AnimalBot.h"

namespace WildTest {
namespace {

using Quillomb::Content::AnimalKind;
using Quillomb::Game::AnimalBot;
using Quillomb::Game::ThreatMarker;

using HostileWarningTest = WildWorld;

int Growls(Engine::World& world) {
    int n = 0;
    for (const auto& p : world.Service<Engine::Audio>().silentBackend()->played())
        n += p.clip == "growl" ? 1 : 0;
    return n;
}

// It growls once when it goes for the player, stops and winds up for half a second, its marker
// showing it, and only then bites; the bites after the first come on the cooldown alone. Lost
// and found again, it growls and winds up anew.
TEST_F(HostileWarningTest, AHostileGrowlsOnceAndWindsUpHalfASecondBeforeItsFirstBite) {
    auto& go = Place(Species(AnimalKind::Hostile), {10, 0, 0});
    auto& bot = *go.GetComponent<AnimalBot>();
    auto& agent = *go.GetComponent<Engine::NavMeshAgent>();
    Engine::Transform* mark = go.transform().Find("HostileMarker");
    ASSERT_NE(mark, nullptr);
    auto& marker = *mark->gameObject().GetComponent<ThreatMarker>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t hitsBefore = player->hitTimes.size();
        double windUpAt = -1;
        bool hitDuringWindUp = false, windUpAfterFirstBite = false, shownWhileWindingUp = true,
             movedWhileWindingUp = false;
        for (int i = 0; i < static_cast<int>(8 / kFrame); ++i) {
            const Vector3 before = go.transform().position();
            const std::size_t hits = player->hitTimes.size();
            world.Step(kFrame);
            if (bot.currentState == AnimalBot::State::WindUp) {
                if (windUpAt < 0) windUpAt = world.time().time();
                if (player->hitTimes.size() != hits) hitDuringWindUp = true;
                if (player->hitTimes.size() > hitsBefore) windUpAfterFirstBite = true;
                if (!agent.isStopped() || (go.transform().position() - before).magnitude() > 0.05f)
                    movedWhileWindingUp = true;
                const auto* shape = marker.shape.get();
                if (!shape || shape->mesh != marker.windUpMesh) shownWhileWindingUp = false;
            }
        }
        EXPECT_EQ(Growls(world), round + 1);
        ASSERT_GE(windUpAt, 0) << "no wind-up";
        ASSERT_GE(player->hitTimes.size(), hitsBefore + 3);
        const double firstBite = player->hitTimes[hitsBefore];
        EXPECT_GE(firstBite - windUpAt, 0.5 - kFrame - 1e-9);
        EXPECT_LE(firstBite - windUpAt, 0.5 + kFrame + 1e-9);
        EXPECT_FALSE(hitDuringWindUp);
        EXPECT_FALSE(windUpAfterFirstBite);
        EXPECT_FALSE(movedWhileWindingUp);
        EXPECT_TRUE(shownWhileWindingUp);
        EXPECT_EQ(marker.shape->mesh, marker.calmMesh) << "calm again after the wind-up";
        for (std::size_t i = hitsBefore + 1; i < player->hitTimes.size(); ++i)
            EXPECT_GE(player->hitTimes[i] - player->hitTimes[i - 1], 2.0 - 1e-9);
        // Out of its pursue range it loses the player; then the player comes back.
        player->transform().SetPosition(go.transform().position() + Vector3{30, 0, 0});
        Run(1);
        player->transform().SetPosition(go.transform().position() + Vector3{8, 0, 0});
    }
}

// A target that steps out of reach while the animal winds up is not bitten; the animal chases
// it and winds up again before it bites.
TEST_F(HostileWarningTest, ATargetThatStepsAwayDuringTheWindUpIsNotBitten) {
    auto& go = Place(Species(AnimalKind::Hostile), {2, 0, 0});
    auto& bot = *go.GetComponent<AnimalBot>();
    for (int i = 0; i < 80 && bot.currentState != AnimalBot::State::WindUp; ++i)
        world.Step(kFrame);
    ASSERT_EQ(bot.currentState, AnimalBot::State::WindUp);
    player->transform().SetPosition(go.transform().position() + Vector3{-6, 0, 0});
    Run(0.75);
    EXPECT_TRUE(player->hitTimes.empty());
    int windUps = 0;
    auto last = bot.currentState;
    for (int i = 0; i < static_cast<int>(6 / kFrame) && player->hitTimes.empty(); ++i) {
        world.Step(kFrame);
        if (bot.currentState == AnimalBot::State::WindUp && last != AnimalBot::State::WindUp)
            ++windUps;
        last = bot.currentState;
    }
    EXPECT_EQ(player->hitTimes.size(), 1u);
    EXPECT_EQ(windUps, 1);
}

// An enemy that is not the player (a family member) is fought without the growl.
TEST_F(HostileWarningTest, OnlyThePlayerHearsTheGrowl) {
    auto& member = world.CreateObject("Consort");
    member.transform().SetPosition({40, 0, 40});
    auto& target = member.AddComponent<Target>();
    auto& go = Place(Species(AnimalKind::Hostile), {38, 0, 40});
    auto& bot = *go.GetComponent<AnimalBot>();
    world.Step(kFrame);
    bot.SetEnemy(&target);
    Run(4);
    EXPECT_FALSE(target.hitTimes.empty());
    EXPECT_EQ(Growls(world), 0);
}

// Only the hostile animal carries the marker, a child of its own that a person can see: shown
// while it lives, gone from its carcass, back with its next life; from a camera 30 m off it
// stands as tall on screen as it does from 10 m.
TEST_F(HostileWarningTest, TheMarkerMarksLivingHostilesAndReadsAsLargeAtThirtyMetres) {
    for (const AnimalKind kind : {AnimalKind::Coward, AnimalKind::Peaceful}) {
        auto species = Species(kind);
        species.name += std::to_string(static_cast<int>(kind));
        EXPECT_EQ(Place(species, {-30, 0, 30}).transform().Find("HostileMarker"), nullptr);
    }
    auto& go = Place(Species(AnimalKind::Hostile), {50, 0, 50});
    auto& bot = *go.GetComponent<AnimalBot>();
    world.Step(kFrame);
    Engine::Transform* mark = go.transform().Find("HostileMarker");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->gameObject().activeInHierarchy());
    bot.GetHit(player, 1000);
    world.Step(kFrame);
    EXPECT_FALSE(mark->gameObject().activeInHierarchy());
    spawner->ReturnInPull(bot);
    ASSERT_EQ(&Place(Species(AnimalKind::Hostile), {50, 0, 50}), &go);
    world.Step(kFrame);
    EXPECT_TRUE(mark->gameObject().activeInHierarchy());

    auto& eye = world.CreateObject("Camera");
    eye.tag = "MainCamera";
    auto& camera = eye.AddComponent<Engine::Camera>();
    auto screenHeight = [&](float distance) {
        eye.transform().SetPosition(mark->position() + Vector3{0, 0, -distance});
        eye.transform().LookAt(mark->position());
        world.Step(kFrame);
        const Vector3 tip = camera.WorldToScreenPoint(mark->position());
        const Vector3 base = camera.WorldToScreenPoint(mark->position() +
                                                       Vector3{0, 0.55f * mark->localScale().y, 0});
        return std::abs(base.y - tip.y) / static_cast<float>(camera.pixelHeight());
    };
    const float near = screenHeight(10), far = screenHeight(30);
    EXPECT_GT(near, 0.02f);
    EXPECT_NEAR(far, near, near * 0.1f);
}

}  // namespace
// A species with a voice of its own growls and strikes with it instead of the shared sounds.
TEST_F(HostileWarningTest, ASpeciesWithItsOwnVoiceGrowlsAndStrikesWithIt) {
    auto s = Species(AnimalKind::Hostile);
    s.name = "voiced";
    s.growlSound = "own_growl";
    s.attackSound = "own_growl";
    Place(s, {6, 0, 0});
    Run(8);
    ASSERT_GE(player->hitTimes.size(), 2u);
    const auto played = Played();
    const auto count = [&](const char* name) {
        return std::count(played.begin(), played.end(), name);
    };
    EXPECT_GE(count("own_growl"), 3) << "the warning and at least two strikes";
    EXPECT_EQ(count("growl"), 0);
    EXPECT_EQ(count("Attack_snd"), 0);
}

}  // namespace WildTest
