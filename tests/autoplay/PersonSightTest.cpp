#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "autoplay/PersonSight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/terrain/Terrain.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"

namespace {

using namespace Quillomb;
using Autoplay::AnimalKind;
using Autoplay::PersonSight;
using Engine::Vector3;

constexpr double kSightFrame = 1.0 / 30;

// Flat ground at height 0 from -100 to 600 m on both axes, with a mound 8 m high on 16 <= z <= 24
// and -4 <= x <= 4; the main camera stands 1.5 m above the origin looking along +z (north); the
// player stands 2 m ahead of it.
class PersonSightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto data = std::make_shared<Engine::TerrainData>();
        data->settings.waterLevel = -100;
        data->columns = data->rows = 351;
        data->cellSize = {2, 2};
        data->origin = {-100, 0, -100};
        data->heights.assign(static_cast<std::size_t>(data->columns * data->rows), 0);
        for (int row = 0; row < data->rows; ++row)
            for (int column = 0; column < data->columns; ++column) {
                const float x = -100 + 2.0f * static_cast<float>(column);
                const float z = -100 + 2.0f * static_cast<float>(row);
                if (x >= -4 && x <= 4 && z >= 16 && z <= 24)
                    data->heights[static_cast<std::size_t>(row * data->columns + column)] = 8;
            }
        world.CreateObject("Terrain").AddComponent<Engine::Terrain>().SetData(data);
        Engine::GameObject& camera = world.CreateObject("Camera");
        camera.tag = "MainCamera";
        camera.transform().SetPosition({0, 1.5f, 0});
        camera.AddComponent<Engine::Camera>();
        player = &world.CreateObject("Player").transform();
        player->SetPosition({0, 0, 2});
    }

    // An animal of `species` standing at `at`, `height` metres tall; its behaviour does not
    // run (the test moves it).
    template <class Kind = Game::AnimalBot>
    Kind& Animal(const std::string& species, Vector3 at, float height = 0.9f) {
        Engine::GameObject& go = world.CreateObject(species);
        go.transform().SetPosition(at);
        auto& body = go.AddComponent<Engine::CapsuleCollider>();
        body.SetHeight(height);
        body.SetRadius(0.3f);
        auto& bot = go.AddComponent<Kind>();
        bot.SetEnabled(false);
        bot.currHealth = 10;
        return bot;
    }

    // Steps `seconds` of frames, looking each frame with the player's health `health`.
    void Watch(double seconds, float health = 100) {
        const int frames = static_cast<int>(seconds / kSightFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.Step(kSightFrame);
            sight.Look(world, *player, health);
        }
    }
    float Now() { return world.time().time(); }

    Engine::World world{7};
    PersonSight sight;
    Engine::Transform* player = nullptr;
};

// What it may act on is only what the screen shows: nothing behind the camera, behind a hill,
// beside the view, beyond the draw distance or too small to make out.
TEST_F(PersonSightTest, ItNoticesOnlyWhatTheScreenShows) {
    // Low quality: the camera draws nothing beyond 220 m.
    world.Service<Engine::QualitySettings>().SetQualityLevel(0);
    ASSERT_FLOAT_EQ(world.Service<Engine::QualitySettings>().current().drawDistance, 220);
    const struct {
        const char* what;
        Vector3 at;
        float height;
        bool noticed;
    } cases[] = {
        {"ahead", {3, 0, 12}, 0.9f, true},
        {"behind the camera, close to the player", {0, 0, -3}, 0.9f, false},
        {"behind the mound", {0, 0, 40}, 0.9f, false},
        {"beside the mound, as far", {20, 0, 40}, 0.9f, true},
        {"off to the side", {30, 0, 6}, 0.9f, false},
        {"a big animal within the draw distance", {-80, 0, 210}, 4, true},
        {"a big animal beyond it", {-90, 0, 235}, 4, false},
        {"a hare too far to make out", {-70, 0, 190}, 0.4f, false},
    };
    std::vector<Game::AnimalBot*> bots;
    for (const auto& c : cases)
        bots.push_back(&Animal(c.what, c.at, c.height));
    Watch(1.5);
    for (std::size_t i = 0; i < bots.size(); ++i)
        EXPECT_EQ(sight.Noticed(*bots[i], Now()) != nullptr, cases[i].noticed) << cases[i].what;

    // The camera turned round: what was ahead is now behind it and forgotten after a while;
    // what was behind it now shows.
    world.FindWithTag("MainCamera")->transform().SetEulerAngles({0, 180, 0});
    Watch(2.0);
    EXPECT_EQ(sight.Noticed(*bots[0], Now()), nullptr);
    EXPECT_NE(sight.Noticed(*bots[1], Now()), nullptr);
}

// Something that comes into view is acted on 0.6 to 0.8 s later, at a time drawn anew for every
// appearance; a glimpse away shorter than the memory does not start it again.
TEST_F(PersonSightTest, ItReactsAReactionTimeAfterSomethingAppears) {
    Game::AnimalBot& wolf = Animal("wolf", {0, 0, 400});  // too far to make out
    std::set<int> delays;
    for (int appearance = 0; appearance < 6; ++appearance) {
        wolf.transform().SetPosition({0, 0, 400});
        Watch(sight.forgetSeconds + 0.2);
        ASSERT_EQ(sight.Noticed(wolf, Now()), nullptr);
        wolf.transform().SetPosition({2, 0, 12});
        Watch(kSightFrame);
        const float appeared = Now();
        while (!sight.Noticed(wolf, Now()) && Now() - appeared < 2)
            Watch(kSightFrame);
        const float delay = Now() - appeared;
        EXPECT_GE(delay, 0.6f - 1e-3f);
        EXPECT_LE(delay, 0.8f + kSightFrame);
        delays.insert(static_cast<int>(delay * 1000));
    }
    EXPECT_GT(delays.size(), 2u) << "the same reaction time every time";

    // Out of sight for half a second and back: still in mind.
    wolf.transform().SetPosition({0, 0, 400});
    Watch(0.5);
    wolf.transform().SetPosition({2, 0, 12});
    Watch(kSightFrame);
    EXPECT_NE(sight.Noticed(wolf, Now()), nullptr);
}

// An animal's kind is known only from what the game shows: a bite, a charge, a marker over it,
// or a flight after a strike; what one showed counts for its whole species.
TEST_F(PersonSightTest, ItKnowsAKindOnlyOnceTheGameShowsIt) {
    Game::AnimalBot& wolf = Animal("wolf", {0.5f, 0, 4.5f});
    Game::AnimalBot& boar = Animal("boar", {-2, 0, 12});
    Game::AnimalBot& marked = Animal("bear", {3, 0, 14});
    Engine::GameObject& marker = world.CreateObject("HostileMarker", &marked.transform());
    marker.SetActive(false);
    Game::AnimalBotCoward& hare = Animal<Game::AnimalBotCoward>("hare", {-1, 0, 7}, 0.4f);
    Watch(1.5);
    // Hostile ones that have neither bitten, charged nor shown a marker are unknown, however
    // close.
    for (const Game::AnimalBotCommon* bot :
         {static_cast<Game::AnimalBotCommon*>(&wolf), static_cast<Game::AnimalBotCommon*>(&boar),
          static_cast<Game::AnimalBotCommon*>(&marked)})
        EXPECT_EQ(sight.KindOf(*bot), AnimalKind::Unknown) << bot->gameObject().name;
    // It walks about at a wander's pace, towards the player too: still unknown.
    auto towardPlayer = [&](float speed) {
        const Vector3 way = player->position() - boar.transform().position();
        boar.transform().Translate(way.normalized() * (speed * static_cast<float>(kSightFrame)));
    };
    for (int i = 0; i < 30; ++i) {
        towardPlayer(2.5f);
        Watch(kSightFrame);
    }
    EXPECT_EQ(sight.KindOf(boar), AnimalKind::Unknown);

    // The marker shows: that kind is known to bite.
    marker.SetActive(true);
    Watch(kSightFrame);
    EXPECT_EQ(sight.KindOf(marked), AnimalKind::Biter);

    // A bite (the health bar drops) with the wolf within reach: the wolf is blamed, and every
    // wolf is known to bite from then on; the hare beside it is not.
    Watch(kSightFrame, 90);
    EXPECT_EQ(sight.biter.get(), &wolf);
    EXPECT_EQ(sight.KindOf(wolf), AnimalKind::Biter);
    Game::AnimalBot& otherWolf = Animal("wolf", {4, 0, 30});
    EXPECT_EQ(sight.KindOf(otherWolf), AnimalKind::Biter);
    EXPECT_EQ(sight.KindOf(hare), AnimalKind::Unknown);
    // The reaction to the bite comes a reaction time after it.
    EXPECT_GE(sight.biteNoticeAt() - sight.lastBite(), 0.6f - 1e-3f);
    EXPECT_LE(sight.biteNoticeAt() - sight.lastBite(), 0.8f + 1e-3f);

    // The boar runs at the player at a pursuer's pace: it means harm.
    for (int i = 0; i < 30 && sight.KindOf(boar) == AnimalKind::Unknown; ++i) {
        towardPlayer(5);
        Watch(kSightFrame, 90);
    }
    EXPECT_EQ(sight.KindOf(boar), AnimalKind::Biter);

    // The hare runs off when struck at: a kind that flees.
    sight.Struck(hare, Now());
    for (int i = 0; i < 20; ++i) {
        hare.transform().Translate({0, 0, 9.0f * static_cast<float>(kSightFrame)});
        Watch(kSightFrame, 90);
    }
    EXPECT_EQ(sight.KindOf(hare), AnimalKind::Runner);
}

// A bite from something out of sight blames nothing, and teaches nothing.
TEST_F(PersonSightTest, ABiteFromOutOfSightBlamesNothing) {
    // Beside the player, out of the camera's view.
    Game::AnimalBot& wolf = Animal("wolf", {2.6f, 0, 0.8f});
    Game::AnimalBot& deer = Animal("deer", {8, 0, 14});
    Watch(1);
    Watch(kSightFrame, 90);
    EXPECT_FALSE(sight.biter);
    EXPECT_EQ(sight.KindOf(wolf), AnimalKind::Unknown);
    EXPECT_EQ(sight.KindOf(deer), AnimalKind::Unknown);
    EXPECT_FLOAT_EQ(sight.lastBite(), Now());
}

}  // namespace
