// The game's effects in the shipped game scene: footsteps that follow the gait and the ground,
// a splash on going into the water, dust behind a runner, a hit's puff, splinters of a knocked
// prop, the quest givers' soft glow and the spinning, glinting coins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "content/CoinMesh.h"
#include "content/Effects.h"
#include "content/Footsteps.h"
#include "content/Wildlife.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "player/Player.h"
#include "quests/QuestGiver.h"
#include "wildlife/AnimalBotCommon.h"

namespace {

using namespace Quillomb;
using Engine::ParticleSystem;
using Engine::Vector3;

// Seconds per step; 90 steps make the three seconds over which a gait is measured.
constexpr double kFxFrame = 1.0 / 30;

// Null both when there is no such child and when the child carries no particle system, so callers
// check the result before using it wherever either could happen.
ParticleSystem* SystemOf(Engine::GameObject& go, const char* child) {
    Engine::Transform* t = go.transform().Find(child);
    return t ? t->gameObject().GetComponent<ParticleSystem>() : nullptr;
}

// The world is declared after the folder it was started with. Members are destroyed in reverse
// order, so the world goes first, while its folder still exists.
struct EffectsGame : ::testing::Test {
    TestSupport::ScratchFolder folder{"quillomb-effects"};
    std::unique_ptr<Engine::World> world;
    Engine::GameObject* player = nullptr;
    Content::Footsteps* steps = nullptr;

    // The scene is loaded, set up as for a returning player and run for half a second before the
    // player is looked up. The pointers kept here stay good as long as the scene is not loaded
    // again.
    void SetUp() override {
        world = TestSupport::StartShippedGame(folder.path());
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        Run(0.5);
        Game::Player* p = world->FindObjectOfType<Game::Player>();
        ASSERT_NE(p, nullptr);
        player = &p->gameObject();
        steps = player->GetComponent<Content::Footsteps>();
        ASSERT_NE(steps, nullptr);
    }
    void Run(double seconds) { TestSupport::Run(*world, seconds, kFxFrame); }
    Engine::Input& input() { return world->Service<Engine::Input>(); }
    // The list of clips only grows during a test. To look at one stretch, take its size beforehand
    // and pass that to Count as the start.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& p : world->Service<Engine::Audio>().silentBackend()->played())
            names.push_back(p.clip);
        return names;
    }
    // Counts names that begin with the prefix, since rfind with position 0 can match nowhere but
    // at the start. Numbered variants of a clip, such as a name with a digit after "step_grass",
    // count as well.
    static int Count(const std::vector<std::string>& names, std::size_t from, const char* prefix) {
        int n = 0;
        for (std::size_t i = from; i < names.size(); ++i)
            n += names[i].rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    static float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// Each gait first gets up to speed, then is measured for three seconds: the steps taken must match
// the distance travelled divided by the stride of that gait.
TEST_F(EffectsGame, StepsFollowTheGaitAndRunningRaisesDust) {
    struct Case {
        const char* what;
        float forward;
        bool sprint;
        float stride;
        bool dust;
    };
    // The strides are read from the component, so retuning them does not break the test.
    const Case cases[] = {{"walk", 0.5f, false, steps->walkStride, false},
                          {"trot", 1, false, steps->trotStride, false},
                          {"run", 1, true, steps->runStride, true}};
    auto* dust = player->GetComponent<Content::RunDust>();
    ASSERT_NE(dust, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input().SetAxis("Vertical", c.forward);
        if (c.sprint) input().PressButton("Shift");
        Run(0.6);  // up to speed
        const std::size_t played = Played().size();
        const int before = steps->steps();
        float travelled = 0;
        bool dusty = false;
        Vector3 last = player->transform().position();
        for (int i = 0; i < 90; ++i) {
            Run(kFxFrame);
            // Summed frame by frame, so a path that bends is measured at its full length and not
            // as the straight line between its ends.
            travelled += Flat(player->transform().position(), last);
            last = player->transform().position();
            // Remembers dust seen in any frame, so a walk or trot that raises it for a moment
            // fails too.
            dusty = dusty || dust->running();
        }
        const int taken = steps->steps() - before;
        EXPECT_GT(travelled, 2.0f * c.stride);
        // The measurement may begin and end in the middle of a stride, so the count can differ
        // from the quotient by almost one: 10.4 strides give 10 or 11 steps.
        EXPECT_NEAR(taken, travelled / c.stride, 1.01) << travelled << " m";
        EXPECT_EQ(Count(Played(), played, "step_grass"), taken) << "a sound for every step";
        EXPECT_EQ(Count(Played(), played, "step_water"), 0);
        EXPECT_EQ(dusty, c.dust);
        if (c.dust) {
            EXPECT_GT(SystemOf(*player, "RunDust")->particleCount(), 0);
        }
        // Releases the stick and Shift, or the next gait would start with the input of this one.
        input().ClearScript();
    }
    // Paused: no steps whatever the stick says.
    input().SetAxis("Vertical", 1);
    // Game time stands still while frames go on being stepped, so a stick held forward must not
    // add steps.
    world->time().SetTimeScale(0);
    const int paused = steps->steps();
    Run(1);
    EXPECT_EQ(steps->steps(), paused);
    world->time().SetTimeScale(1);
    input().ClearScript();
}

TEST_F(EffectsGame, GoingIntoTheWaterSplashesOnceAndTheStepsThereSoundWet) {
    // The nearest point to the start with deep water all around for 15 m.
    const auto* terrain = world->FindObjectOfType<Engine::Terrain>();
    ASSERT_NE(terrain, nullptr);
    const Engine::TerrainData& t = *terrain->data();
    const Vector3 start = player->transform().position();
    // Deep means that the ground lies more than 1.5 m below the water level.
    auto deep = [&](float x, float z) {
        return t.IsWater(x, z) && t.HeightAt(x, z) < t.waterLevel() - 1.5f;
    };
    // Tests the point itself and eight more on a circle of 15 m, 0.785 rad or about 45 degrees
    // apart. That leaves room for the two seconds of swimming below without reaching a shore.
    auto Deep = [&](float x, float z) {
        if (!deep(x, z)) return false;
        for (int k = 0; k < 8; ++k)
            if (!deep(x + 15 * std::cos(k * 0.785f), z + 15 * std::sin(k * 0.785f))) return false;
        return true;
    };
    Vector3 lake;
    float best = 1e30f;
    // Walks a 2 m grid over 400 m by 400 m, some 40,000 points. The distance is compared first, so
    // the nine terrain lookups of Deep are spent just on points nearer than the best so far.
    for (float x = start.x - 200; x <= start.x + 200; x += 2)
        for (float z = start.z - 200; z <= start.z + 200; z += 2)
            if (Flat({x, 0, z}, start) < best && Deep(x, z)) {
                best = Flat({x, 0, z}, start);
                lake = {x, t.waterLevel(), z};
            }
    // best keeps its starting value of 1e30 when no point qualifies, which this bound catches.
    ASSERT_LT(best, 1e29f) << "no lake near the start";
    // Taken before the player is moved, so the splash on entering falls within the counted
    // stretch.
    const std::size_t played = Played().size();
    player->transform().SetPosition(lake);
    Run(0.5);
    EXPECT_TRUE(steps->inWater());
    EXPECT_EQ(Count(Played(), played, "splash"), 1);
    ParticleSystem* splash = SystemOf(*player, "Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_GT(splash->particleCount(), 10);
    input().SetAxis("Vertical", 1);
    Run(2);
    input().ClearScript();
    EXPECT_GT(Count(Played(), played, "step_water"), 0);
    EXPECT_EQ(Count(Played(), played, "step_grass"), 0);
    // Counted from before the player went in, so this covers the entry and the swim together.
    EXPECT_EQ(Count(Played(), played, "splash"), 1) << "no new splash while still in the water";
}

TEST_F(EffectsGame, AHitPuffsAKnockedPropSplintersAndGiversGlowSoftly) {
    // A wild animal hit where it stands.
    Game::AnimalBotCommon* bot = nullptr;
    // Waits up to 20 seconds for an active wild animal. More than 2 health is asked for so that
    // the hit of 1 below does not kill it.
    for (int i = 0; i < 40 && !bot; ++i) {
        Run(0.5);
        for (auto* b : world->FindObjectsOfType<Game::AnimalBotCommon>())
            if (b->gameObject().activeInHierarchy() && b->CurrHealth() > 2) bot = b;
    }
    ASSERT_NE(bot, nullptr);
    ParticleSystem* puff = SystemOf(bot->gameObject(), "HitPuff");
    ASSERT_NE(puff, nullptr);
    Run(0.1);
    EXPECT_EQ(puff->particleCount(), 0) << "nothing before the hit";
    bot->GetHit(nullptr, 1);
    // The particles appear when a frame is stepped after the hit, not within GetHit.
    Run(kFxFrame);
    EXPECT_GT(puff->particleCount(), 5);
    Run(1);
    EXPECT_EQ(puff->particleCount(), 0) << "a puff, not a cloud";

    // The break effect of the props, as a knocked one takes it from the pool.
    auto& pool = world->Service<Engine::ObjectPool>();
    // Taken straight from the pool, so no prop has to be knocked over. It goes back with Release
    // once checked.
    Engine::GameObject* fx = pool.Acquire("PropBreak", {0, 5, 0}, Engine::Quaternion::identity());
    ASSERT_NE(fx, nullptr);
    Run(kFxFrame);
    ParticleSystem* chips = SystemOf(*fx, "Splinters");
    ASSERT_NE(chips, nullptr);
    EXPECT_GT(chips->particleCount(), 10);
    pool.Release(*fx);

    // Every quest giver's glow is a soft additive light, not a solid shape.
    int glows = 0;
    // Both glows of a giver must have an additive material and no mesh, whether showing or not.
    // Particles are expected just of those that are active.
    for (auto* giver : world->FindObjectsOfType<Data::Levels::QuestGiver>(true))
        for (Engine::GameObject* glow :
             {giver->glowFxParticles.get(), giver->glowFxParticles2.get()}) {
            ASSERT_NE(glow, nullptr);
            EXPECT_EQ(glow->GetComponent<Engine::MeshRenderer>(), nullptr);
            auto* ps = glow->GetComponent<ParticleSystem>();
            ASSERT_NE(ps, nullptr);
            ASSERT_TRUE(ps->sharedMaterial());
            EXPECT_TRUE(ps->sharedMaterial()->additive);
            if (glow->activeInHierarchy()) {
                ++glows;
                EXPECT_GT(ps->particleCount(), 0);
            }
        }
    // Without this, a scene in which no glow is active would skip the particle check and still
    // pass.
    EXPECT_GT(glows, 0) << "an available giver glows";
}

// Needs no shipped content: an empty world, a coin described here and the pool are enough.
TEST(CoinLookTest, ACoinIsALitDiscWithAnEdgeThatSpinsInGameTimeAndGlints) {
    Engine::World world;
    Content::ItemConfig coin;
    coin.name = "Coin";
    coin.radius = 0.4f;
    auto& pool = world.Service<Engine::ObjectPool>();
    // The template is asked for below as "Coin", the name given in the config.
    pool.Register(Content::MakeItemTemplate(world, coin), 1);
    Engine::GameObject* go = pool.Acquire("Coin", {3, 0, 3}, Engine::Quaternion::identity());
    ASSERT_NE(go, nullptr);
    Engine::Transform* look = go->transform().Find("CoinLook");
    ASSERT_NE(look, nullptr);
    auto* renderer = look->gameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->mesh);
    const Engine::Mesh& mesh = *renderer->mesh;
    ASSERT_TRUE(mesh.IsValid());
    // Round faces on both sides and an edge between them, as thick as a coin.
    const Engine::Bounds& b = mesh.bounds();
    // Extents are half sizes: a coin of radius 0.4 is 0.8 across and, with 0.044 along z, 0.088
    // thick.
    EXPECT_NEAR(b.extents.x, 0.4f, 1e-3f);
    EXPECT_NEAR(b.extents.y, 0.4f, 1e-3f);
    EXPECT_NEAR(b.extents.z, 0.044f, 1e-3f);
    int front = 0, back = 0, edge = 0;
    // Sorts the normals by their z: near 1 belongs to the front face, near -1 to the back, near 0
    // to the edge. A slanting normal falls into none of the three.
    for (const Vector3& n : mesh.normals) {
        front += n.z > 0.99f;
        back += n.z < -0.99f;
        edge += std::fabs(n.z) < 0.01f;
    }
    EXPECT_GT(front, 32);
    EXPECT_GT(back, 32);
    EXPECT_GE(edge, 64);
    // Lit like the world around it, standing on the ground.
    EXPECT_FALSE(renderer->sharedMaterial() && renderer->sharedMaterial()->unlit);
    // The centre is 0.46 above the ground for a radius of 0.4, so the rim clears it by 0.06.
    EXPECT_NEAR(look->position().y, 0.46f, 1e-3f);

    // Gives the direction the coin faces, not an angle. Two such directions are compared through
    // their dot product.
    auto yaw = [&] { return look->rotation() * Vector3{0, 0, 1}; };
    const Vector3 before = yaw();
    TestSupport::Run(world, 0.5, kFxFrame);
    // The clamp matters: rounding can push the dot product just past 1, where acos gives NaN. acos
    // also folds angles into 0 to 180, so the half second, 75 degrees at 150 a second, stays
    // readable.
    const float turned =
        std::acos(std::clamp(Vector3::Dot(before, yaw()), -1.0f, 1.0f)) * 57.29578f;
    EXPECT_NEAR(turned, 75, 3) << "150 degrees a second";
    world.time().SetTimeScale(0);
    const Vector3 paused = yaw();
    TestSupport::Run(world, 0.5, kFxFrame);
    // A dot product of 1 means the same direction: the coin did not turn while game time stood
    // still.
    EXPECT_NEAR(Vector3::Dot(paused, yaw()), 1, 1e-5f);
    world.time().SetTimeScale(1);
    // Time has to run again before the glint is checked, since the sparkle is given a full second
    // to emit.
    TestSupport::Run(world, 1, kFxFrame);
    ParticleSystem* sparkle = SystemOf(*go, "Sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->sharedMaterial()->additive);
    EXPECT_GT(sparkle->particleCount(), 0);
}

}  // namespace
