// The player's animal sprinting after prey in the shipped game: a frightened hare or fox tires
// after its dash, and a player who starts a few metres behind it with a full energy bar reaches
// striking distance within about 10 s on open ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/pool/ObjectPool.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "wildlife/AnimalBotCommon.h"
#include "wildlife/BotController.h"

namespace {

using namespace Quillomb;
using Engine::Vector3;

constexpr double kChaseFrame = 1.0 / 30;
// The player's strike reaches this far ahead of its middle (the attack volume's offset and
// radius), metres.
constexpr float kStrikeReach = 1.8f;
// Radians off the nose beyond which the chaser stops sprinting to turn.
constexpr float kSharpTurn = 0.8f;

float FlatDistance(Vector3 a, Vector3 b) {
    a.y = b.y = 0;
    return Vector3::Distance(a, b);
}

class ChaseTest : public ::testing::Test {
  protected:
    TestSupport::ScratchFolder folder{"quillomb-chase"};
    std::unique_ptr<Engine::World> world;
    Game::Player* player = nullptr;

    void SetUp() override {
        world = TestSupport::StartShippedGame(folder.path());
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        TestSupport::Run(*world, 0.5, kChaseFrame);
        // Only the chased animal near the player.
        for (auto* s : world->FindObjectsOfType<Game::BotController>())
            s->SetEnabled(false);
        player = Game::GameState::instance()->player.get();
        ASSERT_NE(player, nullptr);
    }

    // Places `species` `start` metres ahead of the player, frightens it with a harmless hit
    // when `frighten`, and sprints straight at it, steering by the Horizontal axis as a steady
    // hand on the keys would. The game seconds until it is within striking distance, or -1.
    // With `away`, its first flight is straight away from the player (the longest chase).
    double Chase(const std::string& species, float start, bool frighten, float heading,
                 bool away = false, double limit = 20) {
        Engine::Transform& me = player->transform();
        me.SetRotation(Engine::Quaternion::Euler(0, heading, 0));
        Vector3 ahead = me.forward();
        ahead.y = 0;
        Engine::GameObject* go = world->Service<Engine::ObjectPool>().Acquire(
            species, me.position() + ahead.normalized() * start, me.rotation());
        EXPECT_NE(go, nullptr);
        if (!go) return -1;
        auto* bot = go->GetComponent<Game::AnimalBotCommon>();
        world->Step(kChaseFrame);
        bot->SetEnemy(player);
        if (frighten) bot->GetHit(player, 0);
        if (away) {
            world->Step(kChaseFrame);
            bot->agent->SetDestination(bot->transform().position() + ahead.normalized() * 100);
        }
        // Where the ground allows: the chase starts from about `start` metres.
        EXPECT_GT(FlatDistance(bot->transform().position(), me.position()), start - 0.5f);
        auto& input = world->Service<Engine::Input>();
        input.PressButton("Shift");
        for (double t = 0; t < limit; t += kChaseFrame) {
            const Vector3 to = bot->transform().position() - me.position();
            if (FlatDistance(bot->transform().position(), me.position()) < kStrikeReach) {
                input.ClearScript();
                return t;
            }
            Vector3 fwd = me.forward();
            const float bearing =
                std::atan2(fwd.x * to.z - fwd.z * to.x, fwd.x * to.x + fwd.z * to.z);
            // A sprint turns slowly: for a sharp turn it is let go.
            if (std::abs(bearing) > kSharpTurn)
                input.ReleaseButton("Shift");
            else
                input.PressButton("Shift");
            input.SetAxis("Vertical", 1);
            input.SetAxis("Horizontal", std::clamp(-bearing * 3.0f, -1.0f, 1.0f));
            world->Step(kChaseFrame);
        }
        input.ClearScript();
        return -1;
    }
};

// From 9 m behind, with a full energy bar, in five directions from the start point (a
// frightened coward's flight target is random: some run across, some straight away, and that,
// the longest chase, is set up too). A calm hare only wanders; a goat that was hit turns on the
// player instead of fleeing.
TEST_F(ChaseTest, ASprintingPlayerCatchesAHareAFoxOrAGoatWithinTenSeconds) {
    struct Case {
        const char* species;
        bool frighten;
        bool away;
    };
    for (const Case c :
         {Case{"hare", true, false}, Case{"hare", true, true}, Case{"fox", true, false},
          Case{"hare", false, false}, Case{"goat", false, false}, Case{"goat", true, false}})
        for (const float heading : {0.0f, 45.0f, 90.0f, 270.0f, 315.0f}) {
            SetUp();
            const double t = Chase(c.species, 9, c.frighten, heading, c.away);
            const std::string what = std::string(c.species) +
                                     (c.frighten ? " frightened" : " calm") +
                                     (c.away ? " running straight away" : "") + ", heading " +
                                     std::to_string(static_cast<int>(heading));
            EXPECT_GE(t, 0) << what << ": not caught in 20 s";
            EXPECT_LE(t, 10) << what;
            // The sprint lasted the chase.
            EXPECT_GT(player->Energy(), 2) << what;
        }
}

}  // namespace
