#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "player/IDamagable.h"
#include "player/PlayerAttackAim.h"

namespace PlayerTests {
namespace {

constexpr float kAimRad = 0.0174532925f;

// An animal standing still that counts the strikes it takes.
struct Standing : Engine::Component, Quillomb::Game::IDamagable {
    int hits = 0;
    bool dead = false;
    void GetHit(Quillomb::Game::IDamagable*, float) override { ++hits; }
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return dead; }
};

// Degrees from where the player's animal faces to `at` on the ground, positive to the right.
float BearingTo(const Engine::Transform& self, Engine::Vector3 at) {
    const Engine::Vector3 f = self.forward();
    const Engine::Vector3 to = at - self.position();
    const float heading = std::atan2(f.x, f.z), toward = std::atan2(to.x, to.z);
    return std::remainder(toward - heading, 2 * 3.14159265f) / kAimRad;
}

// Where each case puts its animals around the player, and what one strike must do: the
// volume's sphere alone (0.8 m round a point 1.2 m ahead) reaches none of the side ones.
TEST(PlayerAim, AStrikeHitsTheNearestLivingAnimalInReachWithinThirtyDegreesAndTurnsToIt) {
    struct Placed {
        float bearing, distance;
        bool dead = false, family = false;
    };
    struct Case {
        const char* what;
        std::vector<Placed> animals;
        int hit;  // the index of the one hit (and faced), -1 for none
    };
    const Case cases[] = {
        {"28 degrees right at the edge of reach", {{28, 2.2f}}, 0},
        {"25 degrees left", {{-25, 2.1f}}, 0},
        {"50 degrees right: outside the cone", {{50, 1.6f}}, -1},
        {"ahead in the cone but out of reach", {{20, 2.6f}}, -1},
        {"the nearer of two in the cone", {{-25, 2.0f}, {25, 1.4f}}, 1},
        {"a carcass is passed over", {{-28, 2.2f}, {20, 1.2f, true}}, 0},
        {"family is never aimed at", {{25, 1.6f, false, true}}, -1},
    };
    PlayerScene scene;
    auto& world = scene.world;
    scene.Frames(30);
    Engine::Transform& self = scene.objects.object->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Standing*> animals;
        std::vector<Engine::GameObject*> objects;
        for (const Placed& p : c.animals) {
            const float heading =
                std::atan2(self.forward().x, self.forward().z) + p.bearing * kAimRad;
            Engine::GameObject& go = world.CreateObject("Animal");
            go.layer = kAnimals;
            Engine::Vector3 at =
                self.position() +
                Engine::Vector3{std::sin(heading), 0, std::cos(heading)} * p.distance;
            go.transform().SetPosition(at);
            auto& body = go.AddComponent<Engine::CapsuleCollider>();
            body.SetRadius(0.3f);
            body.SetHeight(0.8f);
            body.SetCenter({0, 0.4f, 0});
            if (p.family) go.AddComponent<Engine::Animal>().SetEnabled(false);
            auto& standing = go.AddComponent<Standing>();
            standing.dead = p.dead;
            animals.push_back(&standing);
            objects.push_back(&go);
        }
        scene.Frames(2);
        const float yawBefore = self.eulerAngles().y;
        scene.keys().TapButton("Attack1");
        scene.Frames(2);
        if (c.hit >= 0) {
            EXPECT_EQ(animals[static_cast<std::size_t>(c.hit)]->hits, 1) << "hit at once";
            EXPECT_NEAR(
                BearingTo(self, objects[static_cast<std::size_t>(c.hit)]->transform().position()),
                0, 1.5f);
        } else {
            EXPECT_NEAR(std::remainder(self.eulerAngles().y - yawBefore, 360.0f), 0, 0.5f)
                << "no turn without a target";
        }
        // The rest of the strike: the volume now touches the one aimed at, which is not hit
        // twice, and nothing else is hit.
        scene.Seconds(0.8);
        for (std::size_t i = 0; i < animals.size(); ++i)
            if (!c.animals[i].dead) {
                EXPECT_EQ(animals[i]->hits, static_cast<int>(i) == c.hit ? 1 : 0) << "animal " << i;
            }
        for (Engine::GameObject* go : objects)
            world.Destroy(*go);
        scene.Frames(2);
    }
}

}  // namespace
}  // namespace PlayerTests
