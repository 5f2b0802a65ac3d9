/*
 * Runs a particle emitter in a stepped World and checks its fixed pool, ageing, emission rates,
 * motion and fading, then what reaches the render backend. The fixture tests share the emitter
 * made in SetUp: they set its public fields, emit, and move time on only through Step. The draw
 * test builds its own world and installs a backend that records each drawn item. That record lives
 * in a vector of the test, where it can still be read after the backend has been handed over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rendering.h"

namespace {

using namespace Engine;

// Ten steps make one second of game time at time scale 1, so the step counts below read as tenths
// of a second.
constexpr double kStep = 0.1;

// Keeps what each screen pass asked to draw.
struct RecordingBackend : RenderBackend {
    struct Item {
        bool transparent, additive, unlit;
        int vertices;
    };
    // Belongs to the test, not to the backend, because Rendering takes ownership of the backend
    // itself.
    std::vector<std::vector<Item>>* frames;
    explicit RecordingBackend(std::vector<std::vector<Item>>* f) : frames(f) {}
    // Opens the list that DrawPass appends to. It has to come first, since DrawPass calls back()
    // on the outer vector.
    void BeginFrame(int, int) override { frames->emplace_back(); }
    // Several passes of one frame add to the same list, so its size counts the draws of the whole
    // frame. An item without a mesh is kept with 0 vertices.
    void DrawPass(const CameraPass& pass) override {
        for (const DrawItem& d : pass.items)
            frames->back().push_back(
                {d.transparent, d.additive, d.unlit, d.mesh ? d.mesh->vertexCount() : 0});
    }
    void ClearScreen(Color) override {}
    void DrawUi(const UiDrawList&) override {}
};

struct ParticleTest : ::testing::Test {
    World world;
    ParticleSystem* ps = nullptr;

    // One second of life is ten steps, and ten slots are few enough to fill by hand. The fixed
    // seed makes the world's random numbers repeat from run to run.
    void SetUp() override {
        world.random().Seed(7);
        GameObject& go = world.CreateObject("Emitter");
        go.transform().SetPosition({0, 1, 5});
        ps = &go.AddComponent<ParticleSystem>();
        ps->lifetime = 1;
        ps->maxParticles = 10;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kStep);
    }
};

TEST_F(ParticleTest, ThePoolNeverGrowsAndFreedSlotsAreUsedAgain) {
    // No storage is taken before the first Emit.
    EXPECT_EQ(ps->capacity(), 0);
    EXPECT_EQ(ps->Emit(4), 4);
    EXPECT_EQ(ps->Emit(20), 6) << "only the free slots";
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_EQ(ps->Emit(1), 0);
    // Taken once the pool is full. Finding the same address after the loop shows that the storage
    // was not reallocated.
    const auto* slots = ps->particles();
    // Ten lifetimes of emitting into a full pool: the same storage, never more than ten.
    for (int i = 0; i < 100; ++i) {
        Step();
        ps->Emit(3);
        ASSERT_LE(ps->particleCount(), 10);
    }
    EXPECT_EQ(ps->capacity(), 10);
    EXPECT_EQ(ps->particles(), slots);
    // Clear gives all ten slots back at once, so the next Emit(10) gets everything it asks for.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->Emit(10), 10);
}

TEST_F(ParticleTest, LifetimeCountsGameTimeAndStandsStillWhilePaused) {
    struct Case {
        bool unscaled;
        int aliveAfterPause;
    };
    // Paused for 2 s after 0.5 s of life: game-time particles wait, real-time ones are gone.
    for (const Case c : {Case{false, 4}, Case{true, 0}}) {
        SCOPED_TRACE(c.unscaled);
        ps->Clear();
        ps->unscaledTime = c.unscaled;
        world.time().SetTimeScale(1);
        ps->Emit(4);
        Step(5);
        EXPECT_EQ(ps->particleCount(), 4);
        world.time().SetTimeScale(0);
        // Twenty steps are 2 s of real time and no game time. Real-time particles reach 2.5 s,
        // past their lifetime of 1 s, while the others stay at 0.5 s.
        Step(20);
        EXPECT_EQ(ps->particleCount(), c.aliveAfterPause);
        world.time().SetTimeScale(1);
        // The real-time particles are gone already, so there is nothing left to age.
        if (c.aliveAfterPause == 0) continue;
        Step(4);  // 0.9 s old: still there
        EXPECT_EQ(ps->particleCount(), 4);
        Step(1);  // 1.0 s: its lifetime is over
        EXPECT_EQ(ps->particleCount(), 0);
    }
}

TEST_F(ParticleTest, EmissionRatesCarryTheirFractionsOverFrames) {
    struct Case {
        float rate, perMetre, metresPerFrame;
        int frames, expected;
    };
    const Case cases[] = {
        {2.5f, 0, 0, 20, 5},   // 2.5 a second for 2 s, a quarter particle a frame
        {0.4f, 0, 0, 25, 1},   // one after 2.5 s
        {0, 2, 0.25f, 10, 5},  // 2 a metre over 2.5 m (the first frame only notes where it is)
        {0, 2, 0, 10, 0},      // standing still: no trail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate + c.perMetre);
        // A pool of 100 and a life of 100 s keep a full pool or an expiry from lowering the count,
        // so the live particles are exactly those emitted.
        ps->Clear();
        ps->maxParticles = 100;
        ps->lifetime = 100;
        ps->rateOverTime = c.rate;
        ps->rateOverDistance = c.perMetre;
        ps->emitting = true;
        // Going inactive and active again starts each case with a fresh enable instead of in the
        // middle of the last run.
        ps->gameObject().SetActive(false);
        ps->gameObject().SetActive(true);
        // One step more than `frames`, as emission by distance needs a first step to note the
        // start. The extra step does not disturb the timed cases: 21 steps of 0.25 make 5.25,
        // still 5 whole particles.
        for (int i = 0; i <= c.frames; ++i) {
            Step();
            ps->transform().SetPosition(ps->transform().position() +
                                        Vector3{c.metresPerFrame, 0, 0});
        }
        EXPECT_EQ(ps->particleCount(), c.expected);
        ps->emitting = false;
        Step(3);
        EXPECT_EQ(ps->particleCount(), c.expected) << "stopping emits no more";
    }
}

TEST_F(ParticleTest, ParticlesMoveFallAndFadeOverTheirLife) {
    ps->startSpeed = 2;
    // Without spread the particle flies exactly along `direction`, which lets x be checked as 2 m
    // after 1 s.
    ps->spread = 0;
    ps->direction = {1, 0, 0};
    ps->gravity = {0, -10, 0};
    ps->startColor = {1, 0.5f, 0, 1};
    ps->endColor = {1, 0.5f, 0, 0};
    ps->startSize = 0.2f;
    ps->endSize = 0.6f;
    ps->lifetime = 2;
    ps->Emit(1);
    Step(10);  // 1 s: x = 2, y = 1 - (sum over steps of the fall) below 1
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 2, 1e-4f);
    // The exact fall in 1 s is 5 m. Ten steps of 0.1 s give 4.5 m or 5.5 m, depending on whether
    // position or speed is updated first, and the bounds admit both.
    EXPECT_LT(p.position.y, 1 - 4);
    EXPECT_GT(p.position.y, 1 - 6);
    const Mesh* mesh = ps->DrawMesh();
    ASSERT_NE(mesh, nullptr);
    // One particle is one disc: vertex 0 is its centre and the rim vertices follow.
    ASSERT_EQ(mesh->vertexCount(), ParticleSystem::kDiscSides + 1);
    EXPECT_NEAR(mesh->colors[0].a, 0.5f, 1e-4f) << "half its life: half faded";
    EXPECT_EQ(mesh->colors[1].a, 0) << "the rim is soft";
    // Half way from 0.2 to 0.6 m across: a rim vertex 0.2 m from the centre.
    EXPECT_NEAR((mesh->positions[1] - mesh->positions[0]).magnitude(), 0.2f, 1e-4f);
}

TEST(ParticleDrawTest, EachEmitterIsOneDrawAndAnIdleOneIsNone) {
    World world;
    world.Service<Application>().SetScreenSize(320, 240);
    std::vector<std::vector<RecordingBackend::Item>> frames;
    world.Service<Rendering>().SetBackend(std::make_unique<RecordingBackend>(&frames));
    GameObject& cam = world.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();  // at the origin, looking along +z
    // Each emitter gets a material of its own, so the additive flag of one does not reach the
    // others.
    auto make = [&](bool additive, float x) -> ParticleSystem& {
        GameObject& go = world.CreateObject("Emitter");
        go.transform().SetPosition({x, 0, 8});
        auto& ps = go.AddComponent<ParticleSystem>();
        auto material = std::make_shared<Material>("Spark");
        material->additive = additive;
        material->unlit = true;
        ps.SetSharedMaterial(material);
        ps.maxParticles = 50;
        return ps;
    };
    ParticleSystem& sparks = make(true, -1);
    ParticleSystem& dust = make(false, 1);
    make(false, 0);  // never emits
    sparks.Emit(30);
    dust.Emit(12);
    world.Step(1.0 / 30);
    ASSERT_FALSE(frames.empty());
    const auto& items = frames.back();
    ASSERT_EQ(items.size(), 2u) << "one draw for each emitter with particles";
    int additive = 0;
    for (const auto& i : items) {
        EXPECT_TRUE(i.transparent);
        EXPECT_TRUE(i.unlit);
        additive += i.additive ? 1 : 0;
        // Nine vertices a particle, the centre and the rim: 30 sparks make 270 and 12 dust
        // particles make 108, each emitter in a single mesh.
        EXPECT_TRUE(i.vertices == 30 * 9 || i.vertices == 12 * 9) << i.vertices;
    }
    // Sparks are additive and dust is not, so the flag has travelled from each material to its own
    // draw.
    EXPECT_EQ(additive, 1);
}

}  // namespace
