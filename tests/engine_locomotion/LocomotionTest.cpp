#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAI.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/locomotion/AnimalInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace Engine;

constexpr double kFrame = 0.02;
constexpr int kGround = 8, kWater = 4, kAnimals = 10, kProps = 12, kTriggers = 13;

// Something an attack can hit: the game's damage side, reduced to a counter.
struct Target : Component {
    int hits = 0;
};

// A 60 m x 60 m world: flat ground at y = 0 with a pit 3 m deep (x 10..20, z -6..6) under a
// water surface at y = 0.5, and a wall (x -12..12, z = 6) on the props layer.
struct LocomotionTest : ::testing::Test {
    World world{3};
    Physics& physics = world.Service<Physics>();
    static constexpr int kCols = 61, kRows = 61;
    std::vector<float> heights;

    LocomotionTest() {
        physics.IgnoreLayerCollision(kTriggers, kGround);
        for (int i = 0; i < 32; ++i)
            physics.IgnoreLayerCollision(kWater, i);
        heights.assign(kCols * kRows, 0.0f);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const float x = c - 30.0f, z = r - 30.0f;
                if (x >= 10 && x <= 20 && z >= -6 && z <= 6) heights[r * kCols + c] = -3;
            }
        GameObject& ground = world.CreateObject("Ground");
        ground.layer = kGround;
        ground.transform().SetPosition({-30, 0, -30});
        ground.AddComponent<TerrainCollider>().SetHeights(kCols, kRows, heights, {1, 1});
        GameObject& water = world.CreateObject("Water");
        water.layer = kWater;
        water.transform().SetPosition({0, 0, 0});
        water.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    }

    void Wall() {
        GameObject& wall = world.CreateObject("Wall");
        wall.layer = kProps;
        wall.transform().SetPosition({0, 1, 6});
        wall.AddComponent<BoxCollider>().SetSize({24, 2, 1});
    }

    Animal& MakeAnimal(Vector3 pos, const std::string& name = "Wolf") {
        GameObject& go = world.CreateObject(name);
        go.layer = kAnimals;
        go.transform().SetPosition(pos);
        auto& a = go.AddComponent<Animal>();
        a.groundMask = 1 << kGround;
        a.waterMask = 1 << kWater;
        a.obstacleMask = 1 << kProps;
        return a;
    }

    AnimalAttackTrigger& Volume(Animal& a, int index) {
        GameObject& go = world.CreateObject("Attack" + std::to_string(index), &a.transform());
        go.layer = kTriggers;
        go.transform().SetLocalPosition({0, 0.5f, 1.2f});
        auto& s = go.AddComponent<SphereCollider>();
        s.SetRadius(0.8f);
        s.SetIsTrigger(true);
        auto& t = go.AddComponent<AnimalAttackTrigger>();
        t.index = index;
        t.findTarget = [](Collider& c) -> Component* { return c.GetComponent<Target>(); };
        t.hitTarget = [](Component& c) { static_cast<Target&>(c).hits++; };
        return t;
    }

    GameObject& Victim(const std::string& name, Vector3 pos, int colliders = 1) {
        GameObject& go = world.CreateObject(name);
        go.layer = kAnimals;
        go.transform().SetPosition(pos);
        for (int i = 0; i < colliders; ++i) {
            auto& b = go.AddComponent<BoxCollider>();
            b.SetSize({0.4f, 0.4f, 0.4f});
            b.SetCenter({0, 0.2f * i, 0});
        }
        go.AddComponent<Target>();
        return go;
    }

    void Run(float seconds) { world.Run(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
};

TEST_F(LocomotionTest, AStrikeRaisesEnemyAttackedOncePerTargetHit) {
    Animal& wolf = MakeAnimal({0, 0, 0});
    AnimalAttackTrigger* volumes[3] = {&Volume(wolf, 1), &Volume(wolf, 2), &Volume(wolf, 3)};
    Target& deer = *Victim("Deer", {0.3f, 0.5f, 1.3f}, 2).GetComponent<Target>();
    Target& hare = *Victim("Hare", {-0.3f, 0.4f, 1.0f}).GetComponent<Target>();
    Target& far = *Victim("Far", {0, 0.5f, 5}).GetComponent<Target>();
    // A family member standing in the volume: driven by a controller, so never a target.
    Animal& mate = MakeAnimal({0.2f, 0, 1.2f}, "Mate");
    mate.gameObject().AddComponent<Target>();
    auto& mateBody = mate.gameObject().AddComponent<BoxCollider>();
    mateBody.SetCenter({0, 0.5f, 0});

    std::map<std::string, int> raised;
    for (auto* v : volumes)
        v->EnemyAttacked.Add([&](Component& c) { raised[c.gameObject().name]++; });

    Run(1);  // nothing is hit while no strike plays
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(volumes[0]->isOn());

    for (int strike = 1; strike <= 3; ++strike) {
        wolf.SetAttack1(true);
        Run(0.1f);
        EXPECT_TRUE(wolf.isAttacking());
        EXPECT_EQ(wolf.currentAttack(), strike);  // the volumes take turns
        EXPECT_TRUE(volumes[strike - 1]->isOn());
        Run(1);
        EXPECT_FALSE(wolf.isAttacking());
        EXPECT_EQ(raised["Deer"], strike);
        EXPECT_EQ(raised["Hare"], strike);
        EXPECT_EQ(deer.hits, strike);  // two colliders, one target
        EXPECT_EQ(hare.hits, strike);
    }
    EXPECT_EQ(far.hits, 0);
    EXPECT_EQ(raised.count("Mate"), 0u);
    EXPECT_EQ(raised.count("Far"), 0u);
    // The last target of the third strike is one of the two it hit.
    Component* last = volumes[2]->target.get();
    EXPECT_TRUE(last == &deer || last == &hare);
}

TEST_F(LocomotionTest, AStrikeRequestedDuringAStrikeFollowsItAndTheDeadDoNotStrike) {
    Animal& wolf = MakeAnimal({0, 0, 0});
    Volume(wolf, 1);
    Volume(wolf, 2);
    Target& deer = *Victim("Deer", {0, 0.5f, 1.2f}).GetComponent<Target>();
    int started = 0;
    wolf.AttackStarted.Add([&](int) { started++; });
    wolf.SetAttack1(true);
    Run(0.1f);
    wolf.SetAttack1(true);  // while the first plays
    Run(0.3f);
    EXPECT_EQ(started, 1);
    Run(0.6f);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(deer.hits, 2);
    Run(1);
    wolf.life = 0;
    wolf.SetAttack1(true);
    Run(1);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(deer.hits, 2);
}

// Forward from x = -20 along +z for `seconds` under the input component, "Shift" held or not;
// returns the distance covered after the first second (so that the speed has settled).
struct GaitCase {
    bool shift;
    float additive;
};

TEST_F(LocomotionTest, ASprintMovesFasterByItsGaitSpeed) {
    Input& input = world.Service<Input>();
    input.SetAxis("Vertical", 1);
    std::vector<Animal*> animals;
    const GaitCase cases[] = {{false, 0}, {true, 0}, {false, 0.7f}, {true, 0.7f}};
    // Each case in its own lane; "Shift" goes to the lanes through a step of their own, as game
    // code would gate it.
    for (int i = 0; i < 4; ++i) {
        Animal& a = MakeAnimal({-24.0f + i * 3, 0, -25});
        a.walkSpeed.additiveSpeed = a.trotSpeed.additiveSpeed = a.runSpeed.additiveSpeed =
            cases[i].additive;
        auto& in = a.gameObject().AddComponent<AnimalInput>();
        const bool shift = cases[i].shift;
        in.AddStep([shift](AnimalInput& self) { self.animal()->SetShift(shift); });
        in.FindInput("Shift")->active = false;
        animals.push_back(&a);
    }
    Run(1);
    std::vector<float> start;
    for (Animal* a : animals)
        start.push_back(a->transform().position().z);
    Run(2);
    std::vector<float> covered;
    for (std::size_t i = 0; i < animals.size(); ++i)
        covered.push_back(animals[i]->transform().position().z - start[i]);
    const Animal& ref = *animals[0];
    for (int i = 0; i < 4; ++i) {
        const float expected =
            2 * ((cases[i].shift ? ref.runSpeed.speed : ref.trotSpeed.speed) + cases[i].additive);
        EXPECT_NEAR(covered[i], expected, 0.05f) << "case " << i;
        EXPECT_EQ(animals[i]->gait(), cases[i].shift ? AnimalGaitKind::Run : AnimalGaitKind::Trot);
    }
    EXPECT_NEAR(covered[1] - covered[0], 2 * (ref.runSpeed.speed - ref.trotSpeed.speed), 0.05f);
    EXPECT_NEAR(covered[3] - covered[2], 2 * (ref.runSpeed.speed - ref.trotSpeed.speed), 0.05f);
}

TEST_F(LocomotionTest, InputStepsRunBeforeTheMoveAndCanWithholdTheSprint) {
    Input& input = world.Service<Input>();
    input.SetAxis("Vertical", 1);
    input.PressButton("Shift");
    Animal& a = MakeAnimal({-20, 0, -25});
    auto& in = a.gameObject().AddComponent<AnimalInput>();
    float energy = 0;
    bool sawPressed = false;
    // The game's kind of step: a sprint only while there is energy.
    in.AddStep([&](AnimalInput& self) {
        const bool pressed = self.FindInput("Shift")->inputValue();
        sawPressed = sawPressed || pressed;
        self.animal()->SetInput("Shift", pressed && energy > 2);
    });
    Run(1.5f);
    EXPECT_TRUE(sawPressed);
    EXPECT_FALSE(a.shift());
    EXPECT_EQ(a.gait(), AnimalGaitKind::Trot);
    energy = 10;
    Run(1);
    EXPECT_EQ(a.gait(), AnimalGaitKind::Run);
    // A step that halves the forward axis makes it walk; removing it restores the trot.
    input.ReleaseButton("Shift");
    const int token = in.AddStep([](AnimalInput& self) { self.v = 0.4f; });
    Run(1);
    EXPECT_EQ(a.gait(), AnimalGaitKind::Walk);
    EXPECT_NEAR(a.speed(), 0.4f * a.walkSpeed.total(), 1e-3f);
    in.RemoveStep(token);
    Run(1);
    EXPECT_EQ(a.gait(), AnimalGaitKind::Trot);
    // A disabled input component moves nothing.
    in.SetEnabled(false);
    Run(0.5f);
    const Vector3 held = a.transform().position();
    Run(0.5f);
    EXPECT_EQ(a.transform().position(), held);
}

// The walk area's sides stop a step going farther out and let it slide along them; an animal
// that stands outside (placed there) may come back in, but not go farther out.
TEST_F(LocomotionTest, TheWalkAreaStopsStepsOutAtItsSidesAndLetsThemBackIn) {
    Animal& a = MakeAnimal({-20, 0, -20});
    a.areaMin = {-22, -25};
    a.areaMax = {-5, -5};
    Run(0.2f);
    auto walk = [&](Vector3 direction, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            a.SetMoveDirection(direction, 1, false);
            world.Step(kFrame);
        }
    };
    // Slanted at the -x side: stopped there, still going along -z.
    walk(Vector3{-1, 0, -0.5f}.normalized(), 3);
    Vector3 at = a.transform().position();
    EXPECT_NEAR(at.x, -22, 0.01f);
    EXPECT_LT(at.z, -21);
    EXPECT_GE(at.z, -25);
    // Into the corner and along both sides: it stays in.
    walk({0, 0, -1}, 3);
    at = a.transform().position();
    EXPECT_NEAR(at.z, -25, 0.01f);
    EXPECT_NEAR(at.x, -22, 0.01f);

    // Outside (set down there): not farther out, but back in.
    a.transform().SetPosition({-24, 0, -15});
    walk({-1, 0, 0}, 1);
    EXPECT_NEAR(a.transform().position().x, -24, 0.01f);
    walk({1, 0, 0}, 2.5f);  // it turns about first
    EXPECT_GT(a.transform().position().x, -21);
}

TEST_F(LocomotionTest, AJumpLeavesTheGroundAndLands) {
    Animal& a = MakeAnimal({-20, 0, -20});
    int jumps = 0;
    a.Jumped.Add([&] { jumps++; });
    Run(0.2f);
    ASSERT_TRUE(a.isGrounded());
    a.SetJump(true);
    float top = 0;
    bool leftGround = false;
    for (int i = 0; i < 100; ++i) {
        world.Step(kFrame);
        top = std::max(top, a.transform().position().y);
        leftGround = leftGround || a.inAir();
    }
    EXPECT_TRUE(leftGround);
    // Apex of v^2 / 2g, within the error of whole frames.
    EXPECT_NEAR(top, a.jumpSpeed * a.jumpSpeed / (2 * a.gravity), 0.15f);
    EXPECT_TRUE(a.isGrounded());
    EXPECT_FALSE(a.inAir());
    EXPECT_FLOAT_EQ(a.transform().position().y, 0);
    EXPECT_EQ(jumps, 1);
    // In the air a second jump does nothing.
    a.SetJump(true);
    world.Step(kFrame);
    a.SetJump(true);
    Run(1);
    EXPECT_EQ(jumps, 2);
}

TEST_F(LocomotionTest, WaterDeeperThanTheShouldersIsSwumAtTheSurfaceSlowerAndLeftAtTheShore) {
    Animal& a = MakeAnimal({5, 0, 0});
    a.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x, into the pit
    float fastest = 0;
    auto go = [&](float seconds) {
        fastest = 0;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            a.SetMovement(0, 1);
            world.Step(kFrame);
            fastest = std::max(fastest, std::abs(a.speed()));
        }
    };
    go(1);  // wading: 0.5 m of water is below its shoulders
    EXPECT_FALSE(a.isSwimming());
    EXPECT_NEAR(a.transform().position().y, 0, 0.01f);
    EXPECT_NEAR(fastest, a.trotSpeed.total(), 0.01f);
    go(3);  // over the pit: 3.5 m of water
    EXPECT_NEAR(a.speed(), a.swimSpeed, 0.01f);
    EXPECT_LT(a.swimSpeed, a.trotSpeed.total());
    EXPECT_GT(a.transform().position().x, 11);
    EXPECT_LT(a.transform().position().x, 19);
    EXPECT_TRUE(a.isSwimming());
    EXPECT_EQ(a.gait(), AnimalGaitKind::Swim);
    // Afloat with its feet 0.8 of its shoulder height under the surface: the back is dry.
    EXPECT_NEAR(a.transform().position().y, 0.5f - Animal::kSwimDepth * a.shoulderHeight, 0.01f);
    // Out the other side, where the bottom rises to its feet, onto the ground.
    go(4);
    EXPECT_GT(a.transform().position().x, 21);
    EXPECT_FALSE(a.isSwimming());
    EXPECT_TRUE(a.isGrounded());
    EXPECT_NEAR(a.transform().position().y, 0, 0.01f);

    // Who swims depends on the shoulders against the depth.
    struct Case {
        Vector3 at;
        float shoulder;
        bool swims;
    } cases[] = {
        {{15, 0, 0}, 3.0f, true},    // 3.5 m of water over a tall animal's 3 m shoulders
        {{15, 0, 0}, 4.0f, false},   // a taller one walks the bottom
        {{-5, 0, 0}, 0.4f, true},    // 0.5 m is deep for a small one
        {{-5, 0, 10}, 0.6f, false},  // and shallow for a bigger one
    };
    for (const Case& c : cases) {
        Animal& b = MakeAnimal(c.at, "Case");
        b.shoulderHeight = c.shoulder;
        Run(2);
        EXPECT_EQ(b.isSwimming(), c.swims) << c.shoulder;
        const float bottom = c.at.x > 10 ? -3.0f : 0.0f;
        const float y = c.swims ? 0.5f - Animal::kSwimDepth * c.shoulder : bottom;
        EXPECT_NEAR(b.transform().position().y, y, 0.01f) << c.shoulder;
        world.Destroy(b.gameObject());
    }
    Animal& d = MakeAnimal({15, 0, 5}, "NonSwimmer");
    d.canSwim = false;
    Run(1);
    EXPECT_FALSE(d.isSwimming());
    EXPECT_NEAR(d.transform().position().y, -3, 0.05f);
}

TEST_F(LocomotionTest, ASwimmerClimbsABankUpToItsShouldersAndIsStoppedByAHigherOne) {
    // Two quays on the ground layer from x = 16 to the pit's far side: a low one (top 0.45, a
    // little over half a metre above a swimmer's feet) and a high one (top 1.5).
    auto quay = [&](float z, float top) {
        GameObject& q = world.CreateObject("Quay");
        q.layer = kGround;
        q.transform().SetPosition({19, top / 2 - 2, z});
        q.AddComponent<BoxCollider>().SetSize({6, top + 4, 3});
    };
    quay(-3, 0.45f);
    quay(3, 1.5f);
    auto swimTo = [&](float z) {
        Animal& a = MakeAnimal({12, 0, z}, "Swimmer");
        a.transform().SetRotation(Quaternion::Euler(0, 90, 0));
        for (int i = 0; i < 150; ++i) {
            a.SetMovement(0, 1);
            world.Step(kFrame);
        }
        return &a;
    };
    Animal* low = swimTo(-3);
    EXPECT_FALSE(low->isSwimming());
    EXPECT_TRUE(low->isGrounded());
    EXPECT_GT(low->transform().position().x, 17);
    EXPECT_NEAR(low->transform().position().y, 0.45f, 0.01f);
    Animal* high = swimTo(3);
    EXPECT_TRUE(high->isSwimming());
    EXPECT_LT(high->transform().position().x, 16.5f);
}

TEST_F(LocomotionTest, BodiesAreNotWalkedThroughAndOverlapsArePushedApartOnlySideways) {
    auto bodyAt = [&](Vector3 at, float radius, float centreY) -> GameObject& {
        GameObject& go = world.CreateObject("Body");
        go.layer = kAnimals;
        go.transform().SetPosition(at);
        auto& c = go.AddComponent<CapsuleCollider>();
        c.SetRadius(radius);
        c.SetHeight(1);
        c.SetCenter({0, centreY, 0});
        return go;
    };
    auto flat = [](Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    // Walking straight at a body: up to touching, then no further.
    GameObject& wall = bodyAt({-15, 0, -15}, 0.5f, 0.5f);
    Animal& a = MakeAnimal({-20, 0, -15.1f});
    a.bodyMask = 1 << kAnimals;
    a.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    float closest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        a.SetMovement(0, 1);
        world.Step(kFrame);
        closest = std::min(closest, flat(a.transform().position(), wall.transform().position()));
    }
    EXPECT_GT(closest, a.radius + 0.5f - 0.01f);
    // Slightly off centre, it slid round and went on.
    EXPECT_GT(a.transform().position().x, -14);

    // Overlapping from every side, and from right on top (a body standing on its back): out
    // sideways within a few frames, its feet on the ground all the while.
    struct Case {
        Vector3 offset;
        float centreY;
    } cases[] = {
        {{0.3f, 0, 0}, 0.5f}, {{0, 0, -0.2f}, 0.5f}, {{0.1f, 0, 0.1f}, 0.5f}, {{0, 0, 0}, 0.9f}};
    for (const Case& c : cases) {
        Animal& b = MakeAnimal({10, 0, 20}, "Crowded");
        b.bodyMask = 1 << kAnimals;
        GameObject& other = bodyAt(Vector3{10, 0, 20} + c.offset, 0.4f, c.centreY);
        for (int i = 0; i < 25; ++i) {
            world.Step(kFrame);
            ASSERT_NEAR(b.transform().position().y, 0, 1e-4f);
        }
        EXPECT_GT(flat(b.transform().position(), other.transform().position()),
                  b.radius + 0.4f - 0.01f);
        world.Destroy(b.gameObject());
        world.Destroy(other);
    }

    // Not its own colliders, and not what is not in its mask.
    Animal& c = MakeAnimal({20, 0, -20}, "Loner");
    c.bodyMask = 1 << kAnimals;
    c.gameObject().AddComponent<CapsuleCollider>().SetRadius(0.4f);
    bodyAt({20.2f, 0, -20}, 0.4f, 0.5f).layer = kProps;
    Run(0.5f);
    EXPECT_EQ(c.transform().position(), (Vector3{20, 0, -20}));
}

TEST_F(LocomotionTest, SwimmingLongSetsTheSwimWorkaroundFlagAndGroundClearsIt) {
    Animal& a = MakeAnimal({15, 0, 0});
    a.swimWorkaroundSeconds = 1;
    Run(0.5f);
    EXPECT_TRUE(a.isSwimming());
    EXPECT_FALSE(a.swimWorkaround);
    Run(1);
    EXPECT_TRUE(a.swimWorkaround);
    a.transform().SetPosition({-10, 0, 0});  // a teleport onto dry ground
    Run(0.1f);
    EXPECT_FALSE(a.swimWorkaround);
}

TEST_F(LocomotionTest, TheAIReachesATargetStraightWithoutANavMesh) {
    Animal& a = MakeAnimal({-20, 0, -20});
    auto& ai = a.gameObject().AddComponent<AnimalAI>();
    GameObject& goal = world.CreateObject("Goal");
    goal.transform().SetPosition({-5, 0, -24});
    ai.SetTarget(&goal.transform());
    Run(6);
    EXPECT_TRUE(ai.targetReached());
    EXPECT_FALSE(ai.usingNavMesh());
    const Vector3 d = a.transform().position() - goal.transform().position();
    EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), ai.stoppingDistance + 0.2f);
    EXPECT_NEAR(a.speed(), 0, 0.5f);
    // The target moves away: the AI follows, running while far.
    goal.transform().SetPosition({-5, 0, 20});
    Run(0.5f);
    EXPECT_EQ(a.gait(), AnimalGaitKind::Run);
    Run(8);
    EXPECT_TRUE(ai.targetReached());
    // Without a target it leaves the animal alone.
    ai.SetTarget(nullptr);
    goal.transform().SetPosition({-25, 0, -25});
    const Vector3 before = a.transform().position();
    Run(2);
    EXPECT_LT((a.transform().position() - before).magnitude(), 0.5f);
}

TEST_F(LocomotionTest, TheAIFollowsTheNavMeshAroundAWall) {
    Wall();
    NavMeshGeometry geometry;
    geometry.AddHeightField({-30, 0, -30}, kCols, kRows, heights, {1, 1});
    // The wall as a block in the bake.
    const Vector3 lo{-12, 0, 5.5f}, hi{12, 2, 6.5f};
    const Vector3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                          {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                          {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{4, 7, 6, 5}, {0, 1, 5, 4}, {1, 2, 6, 5},
                             {2, 3, 7, 6}, {3, 0, 4, 7}, {0, 3, 2, 1}};
    for (const auto& f : faces) {
        geometry.AddTriangle(v[f[0]], v[f[1]], v[f[2]], NavMesh::kNotWalkableArea);
        geometry.AddTriangle(v[f[0]], v[f[2]], v[f[3]], NavMesh::kNotWalkableArea);
    }
    NavMeshBuildSettings settings;
    settings.waterLevel = 0.5f - 1.0f;  // the pit is water
    settings.cellSize = 0.3f;
    ASSERT_TRUE(world.Service<NavMesh>().Bake(geometry, settings));

    Animal& a = MakeAnimal({0, 0, 0});
    auto& agent = a.gameObject().AddComponent<NavMeshAgent>();
    auto& ai = a.gameObject().AddComponent<AnimalAI>();
    GameObject& goal = world.CreateObject("Goal");
    goal.transform().SetPosition({0, 0, 12});
    ai.SetTarget(&goal.transform());
    Run(0.1f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(ai.usingNavMesh());
    EXPECT_GT(ai.remainingDistance(), 20);  // around the wall, not the 12 m straight line
    Run(20);
    EXPECT_TRUE(ai.targetReached());
    const Vector3 d = a.transform().position() - goal.transform().position();
    EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), ai.stoppingDistance + 0.5f);
    // A stopped agent holds the animal.
    goal.transform().SetPosition({0, 0, -20});
    agent.SetIsStopped(true);
    const Vector3 before = a.transform().position();
    Run(1);
    EXPECT_LT((a.transform().position() - before).magnitude(), 0.2f);
}

}  // namespace
