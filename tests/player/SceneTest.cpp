/*
 * Builds the world and the player from the shipped content with the game's own builders, then
 * checks the start, the wiring into the game hub and one full strike. The steps depend on each
 * other: BuildWorld yields the start point that BuildPlayer needs, and the player must have
 * settled before the prey is placed relative to it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ContentDir.h"
#include "Fixture.h"
#include "content/World.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "player/IDamagable.h"

namespace PlayerTests {
namespace {

using TestSupport::ContentDir;

// Something the player can hit.
struct Prey : Engine::Component, Quillomb::Game::IDamagable {
    // The damage adds up, and at 10 the prey counts as dead.
    float taken = 0;
    int hits = 0;
    Quillomb::Game::IDamagable* lastDamager = nullptr;
    void GetHit(Quillomb::Game::IDamagable* damager, float damage) override {
        taken += damage;
        ++hits;
        lastDamager = damager;
    }
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return taken >= 10; }
};

TEST(PlayerInTheWorld, StandsAtTheStartWiredIntoTheHubAndStrikesWithItsDamage) {
    PlayerScene scene(false, false);
    auto& world = scene.world;
    const auto config = Quillomb::Content::LoadWorldConfig(ContentDir());
    const auto info = Quillomb::Content::BuildWorld(world, config, false);
    // The result goes into scene.objects, since the checks below reach the player's object through
    // it.
    scene.objects = Quillomb::Content::BuildPlayer(world, info, scene.time, scene.game);
    scene.hero->skillAttackPoints = 2;  // damage 2
    // Thirty frames give the player time to come to rest, which the grounded check relies on.
    world.Run(30, kFrame);

    Engine::GameObject& go = *scene.objects.object;
    EXPECT_EQ(world.FindWithTag("Player"), &go);
    EXPECT_EQ(go.layer, Engine::LayerMask::NameToLayer(world, "player"));
    EXPECT_NEAR(go.transform().position().x, info.startPoint.x, 1e-3f);
    EXPECT_NEAR(go.transform().position().z, info.startPoint.z, 1e-3f);
    EXPECT_TRUE(scene.animal().isGrounded());
    EXPECT_NEAR(go.transform().position().y, info.startPoint.y, 0.05f);
    EXPECT_EQ(scene.game->player.get(), &scene.player());
    Engine::AnimalAttackTrigger* triggers[] = {scene.game->playerAttackTrigger1.get(),
                                               scene.game->playerAttackTrigger2.get(),
                                               scene.game->playerAttackTrigger3.get()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(triggers[i], nullptr);
        // The triggers are numbered from 1, while the array counts from 0.
        EXPECT_EQ(triggers[i]->index, i + 1);
        EXPECT_EQ(triggers[i]->animal(), &scene.animal());
    }

    Engine::GameObject& prey = world.CreateObject("Deer");
    prey.layer = Engine::LayerMask::NameToLayer(world, "animals");
    const Engine::Transform& t = go.transform();
    prey.transform().SetPosition(t.position() + t.forward() * 1.2f + Engine::Vector3{0, 0.5f, 0});
    prey.AddComponent<Engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
    Prey& target = prey.AddComponent<Prey>();
    int announced = 0;
    // The event must hand over the damaged component itself, not its collider or object.
    triggers[0]->EnemyAttacked.Add([&](Engine::Component& c) {
        EXPECT_EQ(&c, &target);
        ++announced;
    });

    scene.keys().TapButton("Attack1");
    // The run goes on long past the first touch, so a second hit by the same strike would be
    // counted. One hit of 2 leaves the prey alive, so death can't hide a repeat.
    world.Run(64, kFrame);
    EXPECT_EQ(target.hits, 1);
    EXPECT_FLOAT_EQ(target.taken, scene.player().Damage());
    EXPECT_EQ(target.lastDamager, &scene.player());
    EXPECT_EQ(announced, 1);
}

}  // namespace
}  // namespace PlayerTests
