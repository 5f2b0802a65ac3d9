#include <cmath>
#include <map>

#include "WildWorld.h"
#include "engine/render/Camera.h"
#include "wildlife/LevelDependentSpawner.h"

namespace WildTest {
namespace {

using Quillomb::Game::Bot;
using Quillomb::Game::BotController;

class SpawnerTest : public WildWorld {
  protected:
    BotController& MakeSpawner(std::vector<std::string> names, int limit) {
        auto& go = world.CreateObject("Animals");
        go.SetActive(false);
        auto& s = go.AddComponent<BotController>();
        s.botNames = std::move(names);
        s.maxObjectCount = limit;
        s.spawnTime = 1;
        s.spawnMinRadius = 5;
        s.spawnMaxRadius = 20;
        s.spawnDestroyRadius = 30;
        s.raycastMask = 1 << kGround;
        s.allowToSpawnMask = 1 << kGround;
        s.popup = popups;
        go.SetActive(true);
        return s;
    }
    // The template of a bot that stands still where it is put, "stone".
    void StoneTemplate() {
        auto& pool = world.Service<Engine::ObjectPool>();
        if (!pool.Has("stone")) {
            auto& t = world.CreateTemplate("stone");
            t.AddComponent<Bot>();
            pool.Register(t, 0);
        }
    }
    // A bot that stands still where it is put.
    Bot& Stone(BotController& s, Vector3 at) {
        StoneTemplate();
        auto& pool = world.Service<Engine::ObjectPool>();
        Bot* bot = pool.Acquire("stone", at, {})->GetComponent<Bot>();
        s.spawnedObjects.emplace_back(bot);
        bot->spawner = &s;
        return *bot;
    }
};

TEST_F(SpawnerTest, AtItsLimitASpawnerPlacesNothingUntilOneIsTakenBack) {
    auto slow = Species(Quillomb::Content::AnimalKind::Coward);
    // At 0.2 m/s an animal moves about 0.2 m between its placement and the check, which the 0.3 m
    // tolerance on the ring covers.
    slow.speed = 0.2f;
    world.Service<Engine::ObjectPool>().Register(
        Quillomb::Content::MakeAnimalTemplate(world, slow));
    auto& s = MakeSpawner({"boar"}, 2);
    Run(1);
    EXPECT_EQ(s.spawnedObjects.size(), 1u);
    Run(1);
    ASSERT_EQ(s.spawnedObjects.size(), 2u);
    for (const auto& b : s.spawnedObjects) {
        const Vector3 p = b->transform().position();
        const float flat = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GE(flat, 5 - 0.3f);
        EXPECT_LE(flat, 20 + 0.3f);
        EXPECT_EQ(b->gameObject().name, "boar");
        EXPECT_EQ(b->spawner.get(), &s);
    }
    // Three more ticks at the limit must add nothing.
    Run(3);
    EXPECT_EQ(s.spawnedObjects.size(), 2u);
    Bot& first = *s.spawnedObjects.front();
    // Returning switches the bot off and frees its place at once, and the next tick fills that
    // place.
    s.ReturnInPull(first);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(s.spawnedObjects.size(), 1u);
    Run(1);
    EXPECT_EQ(s.spawnedObjects.size(), 2u);
}

// Allowed ground that the walkable surface does not cover (here a ledge the mesh was baked
// without) would hold an animal in place for good: such a placement is taken back at once.
TEST_F(SpawnerTest, ABotWhoseAgentFindsNoWalkableSurfaceThereIsTakenBack) {
    auto& ledge = world.CreateObject("Ledge");
    ledge.layer = kGround;
    ledge.transform().SetPosition({15, 2, 0});
    // The box covers x from 0 to 30 and z from -30 to 30, with its top at a height of 4. It takes
    // up half of the ring, and the mesh baked in SetUp knows nothing of it.
    ledge.AddComponent<Engine::BoxCollider>().SetSize({30, 4, 60});
    auto slow = Species(Quillomb::Content::AnimalKind::Coward);
    slow.speed = 0.2f;
    world.Service<Engine::ObjectPool>().Register(
        Quillomb::Content::MakeAnimalTemplate(world, slow));
    auto& s = MakeSpawner({"boar"}, 8);
    int taken = 0;
    for (int tick = 0; tick < 30; ++tick) {
        Run(1);
        for (const auto& b : s.spawnedObjects) {
            EXPECT_TRUE(b->GetComponent<Engine::NavMeshAgent>()->isOnNavMesh());
            // A bot left on top of the ledge would stand at about 4, one on the ground near 0.
            EXPECT_LT(b->transform().position().y, 1);
        }
        // The highest number present at once. Ticks whose placement lands on the ledge are lost,
        // so thirty are allowed for eight animals.
        taken = std::max(taken, static_cast<int>(s.spawnedObjects.size()));
    }
    EXPECT_EQ(taken, 8);  // the ground beside the ledge still fills the ring
}

// Ten minutes of wandering on two banks of a river: every animal keeps walking, none stays
// stuck at the water with a wander target on the far bank.
TEST_F(SpawnerTest, OverALongRunAcrossARiverThePopulationKeepsWandering) {
    constexpr int kCells = 81;
    std::vector<float> heights(kCells * kCells, 0.0f);
    for (int r = 0; r < kCells; ++r)
        if (std::abs(r - 40) <= 2)
            for (int c = 0; c < kCells; ++c)
                heights[r * kCells + c] = -2;  // |z| < 6
    Engine::NavMeshGeometry geometry;
    geometry.AddHeightField({-80, 0, -80}, kCells, kCells, heights, {2, 2});
    Engine::NavMeshBuildSettings nav;
    nav.cellSize = 0.5f;
    nav.tileSize = 64;
    nav.waterLevel = -0.5f;
    // Baking again puts the river into the navigation mesh only. The ground collider from SetUp
    // stays flat, so a placement ray still hits allowed ground over the water.
    ASSERT_TRUE(world.Service<Engine::NavMesh>().Bake(geometry, nav));
    auto species = Species(Quillomb::Content::AnimalKind::Peaceful);
    species.speed = 3;
    species.stoppingDistance = 1;  // a way cut short by the river ends within it
    world.Service<Engine::ObjectPool>().Register(
        Quillomb::Content::MakeAnimalTemplate(world, species));
    auto& s = MakeSpawner({"boar"}, 10);
    s.spawnMaxRadius = 25;
    // Set after the spawner has become active, and on the squared distance itself.
    s.spawnDestroyRadiusSquare = 1000 * 1000;  // none is taken back by distance
    std::map<const Bot*, std::pair<Vector3, double>> lastMoved;
    double longestStill = 0;
    for (int second = 0; second < 600; ++second) {
        Run(1);
        const double now = world.time().time();
        for (const auto& b : s.spawnedObjects) {
            const Vector3 p = b->transform().position();
            // Only a bot seen for the first time gets a new entry; a known one keeps its old place
            // and time. Moves are measured from that place, so slow steps add up: at 0.2, 0.4 and
            // 0.6 m in three seconds, the third renews the entry and the longest rest is 2 s.
            auto [it, added] = lastMoved.try_emplace(b.get(), p, now);
            if ((p - it->second.first).magnitude() > 0.5f) it->second = {p, now};
            longestStill = std::max(longestStill, now - it->second.second);
        }
    }
    EXPECT_EQ(s.spawnedObjects.size(), 10u);
    EXPECT_LT(longestStill, 30);
}

float Flat(Vector3 a, Vector3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// For its first seconds a spawner with a safe start places nothing within its radius of where
// the player started, widened by its drift for each second still to come, even where the
// player has gone since; after them it places anywhere in its ring again.
TEST_F(SpawnerTest, ASafeStartKeepsBotsAwayFromWhereThePlayStartedForItsFirstSeconds) {
    StoneTemplate();
    const float begun = static_cast<float>(world.time().time());
    auto& s = MakeSpawner({"stone"}, 100);
    s.spawnTime = 0.1f;
    s.safeStartSeconds = 10;
    s.safeStartRadius = 12;
    s.safeStartDrift = 0.5f;
    const Vector3 start = player->transform().position();
    // The ring of 5 to 20 m around the player reaches 25 m past the start.
    player->transform().SetPosition({5, 0, 0});
    std::map<const Bot*, float> placedAt;
    while (world.time().time() < begun + 14) {
        Run(0.1);
        for (const auto& b : s.spawnedObjects)
            placedAt.emplace(b.get(), static_cast<float>(world.time().time()));
    }
    int during = 0, after = 0, nearAfter = 0;
    for (const auto& [bot, when] : placedAt) {
        const float fromStart = Flat(bot->transform().position(), start);
        // Placed at or before the time it was seen: at least this much was left then.
        const float left = 10 - (when - begun);
        if (left > 0) {
            ++during;
            EXPECT_GE(fromStart, 12 + 0.5f * left - 0.01f) << "placed at " << when << " s";
        } else {
            ++after;
            if (fromStart < 12) ++nearAfter;
        }
    }
    EXPECT_GT(during, 10);
    EXPECT_GT(nearAfter, 0) << after << " placed after the safe start";
}

// A bot never appears where the main camera shows it: inside its view within the distance it
// draws the bots' layer. Beyond that distance, and outside the view, it may.
TEST_F(SpawnerTest, NoBotIsPlacedWhereTheCameraWouldShowItAppear) {
    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 2, -4});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.farClipPlane = 14;
    StoneTemplate();
    auto& s = MakeSpawner({"stone"}, 200);
    s.spawnTime = 0.1f;
    s.drawnLayer = kAnimals;
    Run(12);
    ASSERT_GT(s.spawnedObjects.size(), 60u);
    int beyond = 0;
    for (const auto& b : s.spawnedObjects) {
        const Vector3 p = b->transform().position();
        EXPECT_FALSE(camera.Sees(p + Vector3{0, 0.5f, 0}, 0, kAnimals)) << p.x << " " << p.z;
        // Ahead of the camera, inside the view's angle, only beyond the distance it draws.
        if (p.z > 14 && std::fabs(p.x) < 3) ++beyond;
    }
    EXPECT_GT(beyond, 0);
}

TEST_F(SpawnerTest, TheRemovalDistanceKeepsTheBotOnItAndTakesFarOnesBackOnePerTickInOrder) {
    // No names and a limit of 0, so the list holds just the stones put there by hand.
    auto& s = MakeSpawner({}, 0);
    Bot& onEdge = Stone(s, {30, 0, 0});  // exactly spawnDestroyRadius away
    Bot& far1 = Stone(s, {0, 0, -31});
    Bot& far2 = Stone(s, {40, 0, 0});
    // far1 goes first although far2 is farther away: list order decides, not distance, and one
    // tick takes back one bot.
    Run(1);
    EXPECT_FALSE(far1.gameObject().activeSelf());
    EXPECT_TRUE(far2.gameObject().activeSelf());
    Run(1);
    EXPECT_FALSE(far2.gameObject().activeSelf());
    Run(2);
    EXPECT_TRUE(onEdge.gameObject().activeSelf());
    ASSERT_EQ(s.spawnedObjects.size(), 1u);
    EXPECT_EQ(s.spawnedObjects.front().get(), &onEdge);
}

TEST_F(SpawnerTest, TheMateSpawnerOffersOneCandidateUntilAConsortRecordExists) {
    auto mate = Species(Quillomb::Content::AnimalKind::Peaceful);
    mate.name = "mate";
    mate.speed = 0.2f;
    world.Service<Engine::ObjectPool>().Register(
        Quillomb::Content::MakeAnimalTemplate(world, mate));
    auto& go = world.CreateObject("Mates");
    go.SetActive(false);
    auto& s = go.AddComponent<Quillomb::Game::LevelDependentSpawner>();
    // The limit is not set here. The spawner works it out from the consort records, as the check
    // for 1 below shows.
    s.consortName = "mate";
    s.spawnTime = 1;
    s.spawnMinRadius = 5;
    s.spawnMaxRadius = 10;
    s.spawnDestroyRadius = 25;
    s.raycastMask = s.allowToSpawnMask = 1 << kGround;
    go.SetActive(true);
    Run(4);
    ASSERT_EQ(s.spawnedObjects.size(), 1u);
    EXPECT_EQ(s.maxObjectCount, 1);
    Bot& candidate = *s.spawnedObjects.front();

    // Taken back by distance, then offered again near the player.
    player->transform().SetPosition({60, 0, 60});
    Run(1);
    EXPECT_FALSE(candidate.gameObject().activeSelf());
    Run(1);
    ASSERT_EQ(s.spawnedObjects.size(), 1u);

    skills->characters.Add(std::make_shared<Quillomb::Skills::SkillData::CharacterSkills>(
        "Mate", Quillomb::Skills::SkillData::CharType::Consort,
        Quillomb::Skills::SkillData::Gender::Female));
    // No frame has run since the record was added, so the spawner must react to the change of the
    // list itself.
    EXPECT_EQ(s.maxObjectCount, 0);
    EXPECT_TRUE(s.botNames.empty());
    Bot& stays = *s.spawnedObjects.front();
    // Unlike ReturnInPull, this only drops the animal from the list: it stays active in the world,
    // and the limit of 0 keeps a successor from appearing.
    s.RemoveFromSpawner(stays);
    Run(3);
    EXPECT_TRUE(s.spawnedObjects.empty());
    EXPECT_TRUE(stays.gameObject().activeSelf());
}

}  // namespace
}  // namespace WildTest
