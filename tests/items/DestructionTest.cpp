#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/BreakBurst.h"
#include "content/Props.h"
#include "engine/physics/Rigidbody.h"
#include "items/Destroyer.h"
#include "items/Destructible.h"
#include "wildlife/WildWorld.h"

namespace WildTest {
namespace {

using Quillomb::Game::Destroyer;
using Quillomb::Game::Destructible;

constexpr int kDestroyer = 14;

// Something that hits: only its position matters to a prop.
class Hitter : public Engine::Behaviour, public Quillomb::Game::IDamagable {
  public:
    void GetHit(IDamagable*, float) override {}
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return false; }
};

class DestructionTest : public WildWorld {
  protected:
    std::vector<int> scores;

    void SetUp() override {
        WildWorld::SetUp();
        world.Service<Engine::Layers>().SetLayerName(kDestroyer, "destroyer");
        game->ScoresChanged.Add([this](int s) { scores.push_back(s); });
        Quillomb::Sound::SoundController::SoundDictionary table;
        for (const char* n : {"forestAmbient2LQ", "hit1", "hit2", "hit3", "hit4"})
            table.emplace(n, Engine::AudioClip::Create(n, 1, 1000, std::vector<float>(50)));
        Quillomb::Sound::SoundController::Instance()->InitializeSoundDictionary(std::move(table));
        auto& fx = world.CreateTemplate("Splinters");
        fx.AddComponent<Quillomb::Content::BreakBurst>();
        world.Service<Engine::ObjectPool>().Register(fx, 0);
    }

    // A crate standing on the ground at `at`, tagged as the props are.
    Engine::GameObject& Crate(Vector3 at, const std::string& fx = "Splinters",
                              const std::string& tag = "Destructible", bool component = true) {
        auto& go = world.CreateObject("Crate");
        go.layer = kItems;
        go.tag = tag;
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetSize({1, 1, 1});
        box.SetCenter({0, 0.5f, 0});
        if (component) go.AddComponent<Destructible>().fxName = fx;
        return go;
    }
    // A destroyer volume that enters whatever lies at `at` on the next step.
    Engine::GameObject& DestroyerAt(Vector3 at, float force = 300) {
        auto& go = world.CreateObject("Destroyer");
        go.layer = kDestroyer;
        go.transform().SetPosition(at);
        auto& sphere = go.AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(0.6f);
        sphere.SetIsTrigger(true);
        go.AddComponent<Destroyer>().explosionForce = force;
        return go;
    }
    // Moves the destroyer away, then just south of where `target` is now: one more touch.
    void TouchAgain(Engine::GameObject& destroyer, Engine::GameObject& target) {
        destroyer.transform().SetPosition({-50, 0, -50});
        world.Step(kFrame);
        destroyer.transform().SetPosition(target.transform().position() + Vector3{0, 0.5f, -0.8f});
        world.Step(kFrame);
    }
    int HitSounds() {
        auto p = Played();
        return static_cast<int>(std::count_if(p.begin(), p.end(), [](const std::string& s) {
            return s == "hit1" || s == "hit2" || s == "hit3" || s == "hit4";
        }));
    }
    std::vector<Engine::GameObject*> ActiveEffects() {
        std::vector<Engine::GameObject*> out;
        for (auto* b : world.FindObjectsOfType<Quillomb::Content::BreakBurst>())
            out.push_back(&b->gameObject());
        return out;
    }
};

TEST_F(DestructionTest, TheFirstKnockScoresAndShowsTheEffectLaterOnesOnlyMakeItFly) {
    auto& crate = Crate({20, 0, 20});
    auto& prop = *crate.GetComponent<Destructible>();
    auto& destroyer = DestroyerAt({20, 0.5f, 19.2f});
    world.Step(kFrame);

    EXPECT_EQ(scores, std::vector<int>{5});
    EXPECT_TRUE(prop.destroyed);
    EXPECT_EQ(HitSounds(), 1);
    auto effects = ActiveEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->name, "Splinters");
    EXPECT_EQ(effects[0]->transform().position(), (Vector3{20, 0, 20}));
    auto* body = crate.GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 50);
    Run(0.5);
    // Pushed up and away from the destroyer, which stood south of it.
    EXPECT_GT(crate.transform().position().z, 20.5f);

    // Knocked again and again while it flies: it flies on, without points or another effect.
    for (int i = 0; i < 3; ++i)
        TouchAgain(destroyer, crate);
    destroyer.transform().SetPosition({-50, 0, -50});
    EXPECT_EQ(scores, std::vector<int>{5});
    EXPECT_EQ(ActiveEffects().size(), 1u);
    EXPECT_EQ(HitSounds(), 4);

    // Five seconds after the first knock the effect goes back to the pool and the body is gone;
    // the crate stays where the flight left it.
    Run(4.2);
    EXPECT_TRUE(ActiveEffects().empty());
    EXPECT_EQ(world.Service<Engine::ObjectPool>().FreeCount("Splinters"), 1);
    EXPECT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    const Vector3 landed = crate.transform().position();
    EXPECT_GT((landed - Vector3{20, 0, 20}).magnitude(), 1);
    Run(2);
    EXPECT_EQ(crate.transform().position(), landed);

    // A knock after that gives it a new body, removed five seconds after that knock.
    TouchAgain(destroyer, crate);
    destroyer.transform().SetPosition({-50, 0, -50});
    EXPECT_EQ(scores, std::vector<int>{5});
    ASSERT_NE(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    Run(4.5);
    EXPECT_NE(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    Run(1);
    EXPECT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(ActiveEffects().empty());
}

TEST_F(DestructionTest, APropWithoutAnEffectScoresOnceAndKeepsFlyingItsBody) {
    auto& crate = Crate({20, 0, 20}, "");
    auto& destroyer = DestroyerAt({20, 0.5f, 19.2f});
    world.Step(kFrame);
    EXPECT_EQ(scores, std::vector<int>{5});
    EXPECT_TRUE(ActiveEffects().empty());
    // No reset is started by a first knock without an effect: the body stays.
    Run(8);
    EXPECT_NE(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    // A later knock scores nothing and removes the body five seconds on.
    destroyer.transform().SetPosition(crate.transform().position() + Vector3{0, 0.5f, -0.8f});
    world.Step(kFrame);
    destroyer.transform().SetPosition({-50, 0, -50});
    Run(5.2);
    EXPECT_EQ(scores, std::vector<int>{5});
    EXPECT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);
}

TEST_F(DestructionTest, ATaggedObjectWithoutAPropScoresThreeOnEveryKnockAndLosesItsBody) {
    struct Case {
        const char* tag;
        bool bodyBefore;
        bool knocked;
    };
    const Case cases[] = {
        {"Destructible", false, true},
        {"DestructibleFence", true, true},  // the tag need only contain the text
        {"Rock", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        scores.clear();
        const int soundsBefore = HitSounds();
        auto& thing = Crate({20, 0, 20}, "", c.tag, false);
        if (c.bodyBefore) thing.AddComponent<Engine::Rigidbody>().SetMass(5);
        auto& destroyer = DestroyerAt({20, 0.5f, 19.2f});
        world.Step(kFrame);
        EXPECT_EQ(scores, c.knocked ? std::vector<int>{3} : std::vector<int>{});
        EXPECT_EQ(thing.GetComponent<Engine::Rigidbody>() != nullptr, c.knocked || c.bodyBefore);
        destroyer.transform().SetPosition({-50, 0, -50});
        Run(2.9);
        EXPECT_EQ(thing.GetComponent<Engine::Rigidbody>() != nullptr, c.knocked || c.bodyBefore);
        // Three seconds after the knock the body is removed, whether or not it was there before.
        Run(0.2);
        EXPECT_EQ(thing.GetComponent<Engine::Rigidbody>() != nullptr, !c.knocked && c.bodyBefore);
        if (!c.knocked) {
            EXPECT_EQ(HitSounds(), soundsBefore);
        } else {
            // Every knock scores: the next one adds a body of 50 kg, removed 3 s after it.
            destroyer.transform().SetPosition(thing.transform().position() +
                                              Vector3{0, 0.5f, -0.8f});
            world.Step(kFrame);
            destroyer.transform().SetPosition({-50, 0, -50});
            EXPECT_EQ(scores, (std::vector<int>{3, 3}));
            auto* body = thing.GetComponent<Engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FLOAT_EQ(body->mass(), 50);
            Run(2.9);
            EXPECT_NE(thing.GetComponent<Engine::Rigidbody>(), nullptr);
            Run(0.2);
            EXPECT_EQ(thing.GetComponent<Engine::Rigidbody>(), nullptr);
        }
        world.Destroy(thing);
        world.Destroy(destroyer);
        world.Step(kFrame);
    }
    EXPECT_EQ(HitSounds(), 4);
}

TEST_F(DestructionTest, AKnockFromStraightBelowTheRaisedCentreDoesNotPushButStillSounds) {
    auto& crate = Crate({20, 0, 20});
    auto& prop = *crate.GetComponent<Destructible>();
    world.Step(kFrame);
    prop.Interract({20, 2, 20}, 300);
    EXPECT_EQ(HitSounds(), 1);
    EXPECT_EQ(scores, std::vector<int>{5});
    Run(0.5);
    EXPECT_NEAR((crate.transform().position() - Vector3{20, 0, 20}).magnitude(), 0, 0.05f);

    // A hair beside that point already pushes it.
    auto& other = Crate({30, 0, 20});
    world.Step(kFrame);
    other.GetComponent<Destructible>()->Interract({30.001f, 2, 20}, 300);
    Run(0.25);
    EXPECT_LT(other.transform().position().x, 29.5f);
}

TEST_F(DestructionTest, AHitFliesWithTheSameImpulseAwayFromTheHitterWhateverTheDamage) {
    std::vector<Vector3> velocities;
    for (float damage : {0.5f, 1000.0f}) {
        auto& crate = Crate({20, 0, 20 + 10 * static_cast<float>(velocities.size())});
        auto& hitter = world.CreateObject("Hitter");
        hitter.transform().SetPosition(crate.transform().position() + Vector3{-1.5f, 0, 0});
        auto& h = hitter.AddComponent<Hitter>();
        world.Step(kFrame);
        crate.GetComponent<Destructible>()->GetHit(&h, damage);
        world.Step(kFrame);
        velocities.push_back(crate.GetComponent<Engine::Rigidbody>()->velocity());
    }
    ASSERT_EQ(velocities.size(), 2u);
    EXPECT_NEAR((velocities[0] - velocities[1]).magnitude(), 0, 1e-3f);
    // 300 N s on 50 kg along (1.5, 2, 0) / 2.5: 3.6 m/s east, 4.8 m/s up (less a step of
    // gravity).
    EXPECT_NEAR(velocities[0].x, 3.6f, 0.05f);
    EXPECT_NEAR(velocities[0].y, 4.8f, 0.7f);
    EXPECT_NEAR(velocities[0].z, 0, 1e-3f);
    EXPECT_EQ(scores, (std::vector<int>{5, 5}));
}

}  // namespace
}  // namespace WildTest
