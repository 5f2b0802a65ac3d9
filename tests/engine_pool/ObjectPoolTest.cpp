/*
 * Drives an object pool inside a real world: a template with a child object is registered under
 * its name, then copies are acquired, released and acquired again while shared counters record
 * their callbacks. A name must be registered before it can be acquired. Frames are advanced by
 * hand with world.Run, so tick counts are exact. Scene reloads and a destroyed template show how
 * the pool behaves when its objects die under it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"

namespace {

using namespace Engine;

// Kept outside the component: copies carry the same pointer, so the numbers are sums over all of
// them.
struct Counts {
    int awake = 0, enable = 0, disable = 0, ticks = 0;
};

// Counts its callbacks and, while enabled, ticks once per frame in a routine; each life resets
// `health` in OnEnable as pooled objects do.
class Pooled : public Behaviour {
  public:
    explicit Pooled(Counts* counts) : counts_(counts) {}
    int health = 0;

  protected:
    void Awake() override { ++counts_->awake; }
    void OnEnable() override {
        ++counts_->enable;
        health = 10;
        StartRoutine(Tick());
    }
    void OnDisable() override { ++counts_->disable; }

  private:
    // The wait comes before the count, so a routine adds nothing until the frame after its start.
    // The loop has no exit and ends when its object is disabled or destroyed.
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            ++counts_->ticks;
        }
    }
    Counts* counts_;
};

class PoolTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so callbacks that run while the world is torn down
    // can still write here.
    Counts counts;  // outlives the world
    World world;
    ObjectPool& pool = world.Service<ObjectPool>();
    GameObject& original = world.CreateTemplate("Deer");
    void SetUp() override {
        original.AddComponent<Pooled>(&counts);
        world.CreateObject("antlers", &original.transform());
    }
};

TEST_F(PoolTest, AcquiringMoreThanPreparedMakesCopiesNamedAsThePool) {
    pool.Register(original, 2);
    EXPECT_EQ(pool.FreeCount("Deer"), 2);
    EXPECT_EQ(counts.awake, 0);  // prepared copies wait, unawoken

    std::set<GameObject*> seen;
    // Two copies were prepared, so the third pass finds none free and a new one has to be made.
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = pool.Acquire("Deer", {float(i), 0, 5}, Quaternion::identity());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "Deer");
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->transform().parent(), nullptr);
        EXPECT_EQ(copy->transform().position(), (Vector3{float(i), 0, 5}));
        EXPECT_NE(copy->transform().Find("antlers"), nullptr);  // the whole tree is copied
        seen.insert(copy);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(pool.FreeCount("Deer"), 0);
    EXPECT_EQ(counts.awake, 3);
    EXPECT_EQ(counts.enable, 3);
}

TEST_F(PoolTest, ReuseRunsEnablingHandlersAgainAndReleaseStopsRoutines) {
    pool.Register(original, 1);
    Ref<GameObject> deer(pool.Acquire("Deer"));
    ASSERT_TRUE(deer);
    auto* pooled = deer->GetComponent<Pooled>();
    // Moved away from 10, so that a later 10 can come from a second OnEnable alone.
    pooled->health = 3;
    world.Run(3, 0.1);
    EXPECT_EQ(counts.ticks, 3);

    pool.Release(*deer);
    EXPECT_EQ(counts.disable, 1);
    EXPECT_FALSE(deer->activeSelf());
    world.Run(3, 0.1);
    EXPECT_EQ(counts.ticks, 3);  // parked: its routine ended

    pool.Release(*deer);  // already parked: nothing
    EXPECT_EQ(counts.disable, 1);
    EXPECT_EQ(pool.FreeCount("Deer"), 1);

    GameObject* again = pool.Acquire("Deer", {1, 2, 3}, Quaternion::identity());
    EXPECT_EQ(again, deer.get());
    EXPECT_EQ(pooled->health, 10);  // reset by OnEnable
    EXPECT_EQ(counts.awake, 1);
    EXPECT_EQ(counts.enable, 2);
    world.Run(2, 0.1);
    // 3 + 2 = 5. A routine left over from the first life would tick alongside the new one and give
    // 7.
    EXPECT_EQ(counts.ticks, 5);
}

TEST_F(PoolTest, ReleasingAnObjectOfNoPoolNameDestroysIt) {
    // Nothing is prepared, so the free count of 1 at the end is the released object itself.
    pool.Register(original, 0);
    Ref<GameObject> stray(world.CreateObject("Rock"));
    pool.Release(*stray);
    EXPECT_FALSE(stray);
    // An object that merely carries a pool name is taken in.
    Ref<GameObject> named(world.CreateObject("Deer"));
    pool.Release(*named);
    EXPECT_TRUE(named);
    EXPECT_EQ(pool.FreeCount("Deer"), 1);
}

TEST_F(PoolTest, UnknownNameOrDestroyedTemplateIsLoggedAndGivesNothing) {
    EXPECT_EQ(pool.Acquire("Wolf"), nullptr);
    EXPECT_TRUE(world.log().Contains("ObjectPool: no template named 'Wolf'"));
    auto& sceneObject = world.CreateObject("Boar");
    pool.Register(sceneObject);
    world.Destroy(sceneObject);
    // The name is still known here, so the log message differs from the one for an unknown name.
    EXPECT_EQ(pool.Acquire("Boar"), nullptr);
    EXPECT_TRUE(world.log().Contains("the template of 'Boar' was destroyed"));
}

TEST_F(PoolTest, CopiesDieWithTheirSceneAndAreNeverHandedOutDestroyed) {
    // The builder runs on both loads, so the same template is registered twice; it outlives the
    // scene, its copies do not.
    world.scenes().RegisterScene("game", [&](World&) { pool.Register(original, 2); });
    world.scenes().LoadScene("game");
    Ref<GameObject> first(pool.Acquire("Deer"));
    pool.Release(*first);
    Ref<GameObject> parkedRoot(&pool.root().gameObject());

    world.scenes().LoadScene("game");
    EXPECT_FALSE(first);
    EXPECT_FALSE(parkedRoot);
    EXPECT_EQ(pool.FreeCount("Deer"), 2);  // prepared again by the new scene's builder
    // One more than was prepared, so both waiting and newly made copies are checked.
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = pool.Acquire("Deer");
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsAlive());
        EXPECT_TRUE(copy->activeInHierarchy());
    }
}

TEST_F(PoolTest, AcquireByNameUsesThePoolsPlace) {
    pool.Register(original, 1);
    pool.root().SetPosition({7, 8, 9});
    GameObject* copy = pool.Acquire("Deer");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (Vector3{7, 8, 9}));
}

}  // namespace
