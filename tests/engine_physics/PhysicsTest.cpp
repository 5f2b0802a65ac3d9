/*
 * Checks trigger contacts, spatial queries, rigid bodies and joints against a real World that is
 * driven by hand. Most tests build objects through the fixture's helpers, move them by writing
 * their transforms, advance time with Step or Run, and then look at the callback log, at query
 * results or at final positions. Trigger callbacks travel through a probe component into a list of
 * strings, so a test can compare order as well as count. Queries are often made straight after a
 * move with no step between, while callbacks for moved objects need a step first. Expected numbers
 * follow from box sizes, radii and a fixed frame time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace Engine;

// Seconds per step. Distances in the body tests follow from it: Run(10, kFrame) is 0.2 s, so 1 m/s
// covers 0.2 m.
constexpr double kFrame = 0.02;

// Records the trigger callbacks of its object as "<object>.<enter|exit>.<other object>".
struct TriggerProbe : Component {
    // Not owned. The list has to outlive the component, since an exit can arrive while the object
    // is being destroyed or the world torn down.
    std::vector<std::string>* log = nullptr;
    explicit TriggerProbe(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter(Collider& other) override {
        log->push_back(name() + ".enter." + other.name());
    }
    void OnTriggerExit(Collider& other) override {
        log->push_back(name() + ".exit." + other.name());
    }
};

// The test framework builds a new fixture for each test, so worlds, layer names, ignored layer
// pairs and log entries do not carry over from one test to the next.
struct PhysicsTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the world, which tells exits as it ends
    World world{7};
    // The references are taken from the world in member order, so world has to stay declared above
    // them.
    Physics& physics = world.Service<Physics>();
    Layers& layers = world.Service<Layers>();

    // Registers the names the tests later pass to GetMask. The numbers must match the layers the
    // helpers and tests assign directly, such as 10 in Coin and 11 in Walker.
    PhysicsTest() {
        layers.SetLayerName(8, "ground");
        layers.SetLayerName(9, "props");
        layers.SetLayerName(10, "triggers");
        layers.SetLayerName(11, "player");
    }

    // The size is the full extent, not the half extent: a box of height 1 centred at y = 0.5 spans
    // y = 0 to 1. Tests derive their expected hit points from this.
    GameObject& Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                    bool trigger = false) {
        GameObject& go = world.CreateObject(name);
        go.layer = layer;
        go.transform().SetPosition(pos);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return go;
    }
    // Builds a trigger sphere of radius 0.5 on layer 10 with a probe, so the coin's side of a
    // contact is logged as "coin.enter.player".
    GameObject& Coin(Vector3 pos) {
        GameObject& go = world.CreateObject("coin");
        go.layer = 10;
        go.transform().SetPosition(pos);
        auto& s = go.AddComponent<SphereCollider>();
        s.SetRadius(0.5f);
        s.SetIsTrigger(true);
        go.AddComponent<TriggerProbe>(&log);
        return go;
    }
    // The player: two colliders on one object, like a body and a head.
    GameObject& Walker(Vector3 pos, bool head = true) {
        GameObject& go = world.CreateObject("player");
        go.layer = 11;
        go.transform().SetPosition(pos);
        // Half extent 0.25, so this box meets a coin at the same height when their centres are
        // less than 0.75 apart along x.
        go.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        // With the head, one coin makes two contact pairs and each probe hears two enters. Tests
        // that expect a single pair pass false.
        if (head) {
            auto& h = go.AddComponent<SphereCollider>();
            h.SetRadius(0.3f);
            h.SetCenter({0, 0.3f, 0});
        }
        go.AddComponent<TriggerProbe>(&log);
        return go;
    }
    // Matches whole entries, so the object names and the enter or exit part must be exact.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
};

// ---- triggers ------------------------------------------------------------------------------

TEST_F(PhysicsTest, WalkingThroughATriggerEntersAndExitsOncePerColliderPairOnBothObjects) {
    Coin({0, 0, 0});
    GameObject& player = Walker({-5, 0, 0});
    // The body overlaps the coin for |x| below 0.75 and the head for |x| below about 0.74, so both
    // are inside at x = -0.5, 0 and 0.5. The step must stay well under the width of that zone, or
    // the walk could jump across without a contact.
    for (int i = 0; i <= 20; ++i) {  // walk from x = -5 to x = 5 in steps of 0.5
        player.transform().SetPosition({-5.0f + 0.5f * i, 0, 0});
        world.Step(kFrame);
    }
    // Two colliders of the player touch the coin: two contacts, each heard on both objects.
    EXPECT_EQ(Count("coin.enter.player"), 2);
    EXPECT_EQ(Count("player.enter.coin"), 2);
    EXPECT_EQ(Count("coin.exit.player"), 2);
    EXPECT_EQ(Count("player.exit.coin"), 2);
    // Two pairs, two probes, and one enter plus one exit make 2 * 2 * 2 = 8 entries. A repeated
    // enter while inside would raise the total.
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(physics.TriggerContactCount(), 0u);
}

TEST_F(PhysicsTest, ATeleportIntoAndOutOfATriggerIsSeenAfterTheNextStep) {
    Coin({0, 0, 0});
    GameObject& player = Walker({100, 0, 0}, false);
    world.Step(kFrame);
    player.transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(log.empty());  // nothing is delivered outside the physics phase
    world.Step(kFrame);
    // Compares the whole list, so the order matters too: the coin's probe is told before the
    // player's.
    EXPECT_EQ(log, (std::vector<std::string>{"coin.enter.player", "player.enter.coin"}));
    world.Run(5, kFrame);  // staying inside repeats nothing
    EXPECT_EQ(log.size(), 2u);
    player.transform().SetPosition({0, 0, 100});
    world.Step(kFrame);
    EXPECT_EQ(Count("coin.exit.player"), 1);
    EXPECT_EQ(Count("player.exit.coin"), 1);
}

TEST_F(PhysicsTest, RestingTriggersAndCollidersMeetWhicheverMovesOrAppears) {
    // Both sides rest for a while before they meet: the trigger by moving, the collider by
    // moving, or a collider created inside the trigger; and they part the same ways.
    enum class How { MoveTrigger, MoveCollider, CreateCollider };
    // The three ways share one world, so each round clears the log first and destroys both of its
    // objects at the end. Leftovers would add contacts to the next round.
    for (How how : {How::MoveTrigger, How::MoveCollider, How::CreateCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        log.clear();
        GameObject& coin = Coin({0, 0, 0});
        // Stays null for CreateCollider until the walker is made inside the coin below. Later uses
        // rely on that assignment having run.
        GameObject* player = how == How::CreateCollider ? nullptr : &Walker({20, 0, 0}, false);
        // Lets both sides stand still for ten steps, so that the meeting is found even when
        // neither of them has moved for a while.
        world.Run(10, kFrame);
        if (how == How::MoveTrigger) coin.transform().SetPosition({20, 0, 0});
        if (how == How::MoveCollider) player->transform().SetPosition({0, 0, 0});
        if (how == How::CreateCollider) player = &Walker({0, 0, 0}, false);
        world.Run(10, kFrame);
        EXPECT_EQ(log, (std::vector<std::string>{"coin.enter.player", "player.enter.coin"}));
        // Parts the pair by the same side that moved, or by the player when it was newly created.
        // Moving the coin back to the origin leaves the player alone at x = 20.
        if (how == How::MoveTrigger)
            coin.transform().SetPosition({0, 0, 0});
        else
            player->transform().SetPosition({0, 0, 20});
        world.Run(10, kFrame);
        EXPECT_EQ(Count("coin.exit.player"), 1);
        world.Destroy(coin);
        world.Destroy(*player);
        world.Step(kFrame);
    }
}

TEST_F(PhysicsTest, ParentingUnderAMovingObjectCarriesTheTriggerAlong) {
    GameObject& player = Walker({0, 0, 0}, false);
    GameObject& destroyer = Box("destroyer", {50, 0, 0}, {1, 1, 1}, 10, true);
    destroyer.AddComponent<TriggerProbe>(&log);
    destroyer.transform().SetParent(&player.transform(), false);
    // The parent sits at the origin, so the trigger spans z = 0.5 to 1.5. The player's box ends at
    // z = 0.25 and the prop starts at 9.5, so nothing overlaps yet.
    destroyer.transform().SetLocalPosition({0, 0, 1});
    GameObject& prop = Box("prop", {0, 0, 10}, {1, 1, 1}, 9);
    world.Step(kFrame);
    EXPECT_EQ(Count("destroyer.enter.prop"), 0);  // the player's own body is not a contact
    EXPECT_TRUE(log.empty());
    // Only the parent is moved. The trigger's centre goes to z = 10, right onto the prop, while
    // the player's own box ends at 9.25 and stays clear of it.
    player.transform().SetPosition({0, 0, 9});
    world.Step(kFrame);
    EXPECT_EQ(Count("destroyer.enter.prop"), 1);
    EXPECT_EQ(Count("prop.enter.destroyer"), 0);  // the prop has no probe
    (void)prop;
}

// One way to end a contact, as a table row. The function pointer takes the world and both objects,
// so the lambdas in the table must not capture anything.
struct EndCase {
    const char* name;
    void (*end)(World&, GameObject& coin, GameObject& player);
    bool coinHearsExit;  // the coin's own probe still lives to hear it
};

TEST_F(PhysicsTest, ContactsEndAtOnceWhenAColliderIsDisabledDestroyedOrDeactivated) {
    const EndCase cases[] = {
        {"disable coin collider",
         [](World&, GameObject& c, GameObject&) { c.GetComponent<Collider>()->SetEnabled(false); },
         true},
        {"disable player collider",
         [](World&, GameObject&, GameObject& p) { p.GetComponent<Collider>()->SetEnabled(false); },
         true},
        {"deactivate coin", [](World&, GameObject& c, GameObject&) { c.SetActive(false); }, false},
        {"deactivate player", [](World&, GameObject&, GameObject& p) { p.SetActive(false); }, true},
        {"destroy coin", [](World& w, GameObject& c, GameObject&) { w.Destroy(c); }, false},
        {"destroy player", [](World& w, GameObject&, GameObject& p) { w.Destroy(p); }, true},
        {"destroy coin collider",
         [](World& w, GameObject& c, GameObject&) { w.Destroy(*c.GetComponent<Collider>()); },
         true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Every case gets its own world and trace instead of the fixture's, so that a destroyed or
        // inactive object from one case cannot affect the next.
        World w(1);
        std::vector<std::string> trace;
        GameObject& coin = w.CreateObject("coin");
        auto& s = coin.AddComponent<SphereCollider>();
        s.SetIsTrigger(true);
        coin.AddComponent<TriggerProbe>(&trace);
        GameObject& player = w.CreateObject("player");
        player.AddComponent<BoxCollider>();
        player.AddComponent<TriggerProbe>(&trace);
        w.Step(kFrame);
        // One collider on each object gives one pair, heard by two probes. Without this contact
        // the exit checks below would prove nothing, hence the assert.
        ASSERT_EQ(trace.size(), 2u);
        trace.clear();
        // No step follows before the trace is read, so the exits must be delivered from inside the
        // ending call itself.
        tc.end(w, coin, player);
        // Heard at once, by whoever is still there to hear it.
        const bool playerAlive = player.IsAlive() && player.activeInHierarchy();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "player.exit.coin"), playerAlive ? 1 : 0);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "coin.exit.player"),
                  tc.coinHearsExit && coin.IsAlive() && coin.activeInHierarchy() ? 1 : 0);
        // Remembers the count rather than a fixed number, because the cases differ: disabling a
        // collider leaves two listeners, while destroying or deactivating an object leaves one.
        const auto heard = trace.size();
        w.Run(3, kFrame);
        EXPECT_EQ(trace.size(), heard);  // never a second exit, and no new enter
        EXPECT_EQ(w.Service<Physics>().TriggerContactCount(), 0u);
    }
}

// A pickup that hands itself back on its first touch, like a coin going back to its pool.
struct SelfDestroyingPickup : Component {
    int* touches;
    explicit SelfDestroyingPickup(int* t) : touches(t) {}
    void OnTriggerEnter(Collider&) override {
        ++*touches;
        // Destroys its own object while physics is still delivering contacts, so the delivery has
        // to cope with colliders and components that vanish halfway through.
        world().Destroy(gameObject());
    }
};

TEST_F(PhysicsTest, DestroyingObjectsFromInsideTriggerCallbacksIsSafe) {
    int touches = 0;
    // The centres run from x = 0 to 0.4, within reach of both player colliders, so ten pairs are
    // due in a single step and coins disappear between their callbacks.
    for (int i = 0; i < 5; ++i) {
        GameObject& coin = Coin({static_cast<float>(i) * 0.1f, 0, 0});
        coin.AddComponent<SelfDestroyingPickup>(&touches);
    }
    GameObject& player = Walker({0, 0, 0});
    world.Step(kFrame);
    // Each coin is destroyed by its first contact: its second one (with the other collider of
    // the player) is never heard, and the player hears one exit for every enter.
    EXPECT_EQ(touches, 5);
    // The number of enters is not fixed here, only that exits balance them. The exits come from
    // the coins being destroyed, as the player does not move.
    EXPECT_EQ(Count("player.enter.coin"), Count("player.exit.coin"));
    world.Destroy(player);
    world.Run(3, kFrame);
    EXPECT_EQ(physics.TriggerContactCount(), 0u);
}

TEST_F(PhysicsTest, IgnoredLayerPairsMakeNoContacts) {
    physics.IgnoreLayerCollision(10, 11);
    Coin({0, 0, 0});
    Walker({0, 0, 0});
    world.Run(2, kFrame);
    EXPECT_TRUE(log.empty());
    // Set as (10, 11) but read as (11, 10): the setting is symmetric.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(11, 10));
    physics.IgnoreLayerCollision(10, 11, false);
    // Neither object has moved since the pair was ignored. Allowing the layers again must be
    // enough to make the resting overlap count at the next step.
    world.Step(kFrame);
    EXPECT_EQ(Count("coin.enter.player"), 2);
}

TEST_F(PhysicsTest, NoStepAndNoTriggersWhilePaused) {
    Coin({0, 0, 0});
    GameObject& player = Walker({10, 0, 0});
    world.time().SetTimeScale(0);
    // Moved into the coin while time stands still. The overlap must not be lost: it is reported by
    // the first step after the time scale is back at 1.
    player.transform().SetPosition({0, 0, 0});
    world.Run(5, kFrame);
    EXPECT_TRUE(log.empty());
    world.time().SetTimeScale(1);
    world.Step(kFrame);
    EXPECT_EQ(Count("coin.enter.player"), 2);
}

// ---- queries -------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastHonoursTheMaskAndTheTriggerChoice) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    Box("crate", {0, 2, 0}, {1, 1, 1}, 9);
    Box("zone", {0, 5, 0}, {2, 2, 2}, 10, true);
    // From y = 10 the ray meets the zone's top at y = 6, the crate's at 2.5 and the ground's at 0,
    // so the distances are 4, 7.5 and 10.
    const Vector3 from{0, 10, 0}, down{0, -1, 0};

    auto ground = physics.Raycast(from, down, 100, LayerMask::GetMask({"ground"}));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->gameObject()->name, "ground");
    EXPECT_NEAR(ground->point.y, 0, 1e-3);
    EXPECT_NEAR(ground->distance, 10, 1e-3);
    EXPECT_NEAR(ground->normal.y, 1, 1e-4);
    EXPECT_EQ(ground->layer, 8);

    // An explicit Ignore or Collide must win over the global flag, so those rows set the flag to
    // the opposite. UseGlobal has to follow the flag both ways.
    struct Case {
        QueryTriggerInteraction q;
        bool global;
        const char* first;
    } cases[] = {
        {QueryTriggerInteraction::Ignore, true, "crate"},
        {QueryTriggerInteraction::Collide, false, "zone"},
        {QueryTriggerInteraction::UseGlobal, true, "zone"},
        {QueryTriggerInteraction::UseGlobal, false, "crate"},
    };
    for (auto& c : cases) {
        physics.queriesHitTriggers = c.global;
        auto hit = physics.Raycast(from, down, 100, Physics::AllLayers, c.q);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject()->name, c.first);
    }
    physics.queriesHitTriggers = true;
    // No trigger choice is passed, so the zone is in the list because the global flag is on. The
    // entries are expected nearest first.
    auto all = physics.RaycastAll(from, down, 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name, "zone");
    EXPECT_EQ(all[1].gameObject()->name, "crate");
    EXPECT_EQ(all[2].gameObject()->name, "ground");
    EXPECT_FALSE(physics.Raycast(from, down, 5, LayerMask::GetMask({"ground"})));  // too short
    // A direction of zero length gives no hit, not an error. The line after it aims up, away from
    // all three boxes.
    EXPECT_FALSE(physics.Raycast(from, {0, 0, 0}, 100));
    EXPECT_FALSE(physics.Raycast(from, {0, 1, 0}, 100));
}

TEST_F(PhysicsTest, OverlapSphereIgnoresTriggersAndFiltersByMask) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    Box("crate", {1, 0.5f, 0}, {1, 1, 1}, 9);
    Box("zone", {0, 0.5f, 0}, {3, 3, 3}, 10, true);
    Box("far", {8, 0.5f, 0}, {1, 1, 1}, 9);
    // Sorts the names so that the comparison does not depend on the order in which overlaps are
    // found.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere reaches down to y = -0.5 and out to x = 1, so it touches the ground and the
    // crate, while "far" starts at x = 7.5. It lies inside the zone as well, which the default
    // trigger choice leaves out.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0.5f, 0}, 1.0f)),
              (std::vector<std::string>{"crate", "ground"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0.5f, 0}, 1.0f, LayerMask::GetMask({"props"}))),
              (std::vector<std::string>{"crate"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0.5f, 0}, 1.0f, Physics::AllLayers,
                                          QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"crate", "ground", "zone"}));
    // A ground probe just above the floor touches nothing, one sinking into it does.
    EXPECT_FALSE(physics.CheckSphere({5, 0.2f, 5}, 0.15f, LayerMask::GetMask({"ground"})));
    // The lowest point is 0.1 - 0.15 = -0.05, just under the floor at y = 0. In the check before
    // it, 0.2 - 0.15 leaves 0.05 of air.
    EXPECT_TRUE(physics.CheckSphere({5, 0.1f, 5}, 0.15f, LayerMask::GetMask({"ground"})));
}

TEST_F(PhysicsTest, SphereCastStopsWhereTheSphereFirstTouches) {
    Box("wall", {10, 0, 0}, {1, 10, 10}, 9);  // face at x = 9.5
    Box("zone", {5, 0, 0}, {1, 10, 10}, 10, true);
    Box("post", {0, 0, 3}, {1, 10, 1}, 9);  // beside the path: a ray passes, a fat sphere not
    const Vector3 along{1, 0, 0};
    // The distance is how far the centre travels, while the point lies on the surface: 9.5 - 0.5 =
    // 9 for one and 9.5 for the other. The tolerance is wider than for rays.
    auto hit = physics.SphereCast({0, 0, 0}, 0.5f, along, 20, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "wall");
    EXPECT_NEAR(hit->distance, 9.0f, 2e-2f);  // the centre stops a radius short of the face
    EXPECT_NEAR(hit->point.x, 9.5f, 2e-2f);
    EXPECT_LT(hit->normal.x, -0.99f);
    // Triggers when asked; masks filter; too short a sweep hits nothing.
    hit = physics.SphereCast({0, 0, 0}, 0.5f, along, 20, Physics::AllLayers,
                             QueryTriggerInteraction::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "zone");
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, along, 20, LayerMask::GetMask({"ground"})));
    // After 8.5 m the front of the sphere is at x = 9, half a metre short of the wall.
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, along, 8.5f, LayerMask::GetMask({"props"})));
    // A sphere wider than the gap to the post meets it where a ray would slip by.
    const Vector3 past{-5, 0, 2.2f};
    EXPECT_FALSE(physics.Raycast(past, along, 10, LayerMask::GetMask({"props"})));
    hit = physics.SphereCast(past, 0.5f, along, 10, LayerMask::GetMask({"props"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "post");
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, 20));
    // A negative radius gives no hit, like the zero direction before it.
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, -1, along, 20));
}

TEST_F(PhysicsTest, SphereCastMeetsATerrain) {
    GameObject& go = world.CreateObject("terrain");
    go.layer = 8;
    go.transform().SetPosition({-10, 0, -10});
    // A flat field of 21 by 21 samples 1 m apart. The transform marks its low corner, so from
    // (-10, -10) it covers -10 to 10 on both axes with the origin in the middle.
    std::vector<float> h(21 * 21, 2.0f);
    go.AddComponent<TerrainCollider>().SetHeights(21, 21, h, {1, 1});
    auto hit = physics.SphereCast({0, 10, 0}, 0.3f, {0, -1, 0}, 20, LayerMask::GetMask({"ground"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10 - 2 - 0.3f, 3e-2f);
    EXPECT_GT(hit->normal.y, 0.9f);
}

TEST_F(PhysicsTest, AnObjectMovedByHandIsHitAtItsNewPlaceInTheSameFrame) {
    GameObject& crate = Box("crate", {0, 0, 0}, {1, 1, 1}, 9);
    world.Step(kFrame);
    const Vector3 down{0, -1, 0};
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, down));
    crate.transform().SetPosition({30, 0, 0});
    // No step runs between the move and this query, so the query itself has to pick up the new
    // transform, both to miss the old place and to hit the new one.
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, down));
    auto hit = physics.Raycast({30, 10, 0}, down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3);
    // Moving a parent moves the child's collider; scaling it scales the box.
    GameObject& holder = world.CreateObject("holder");
    // Keeps the crate's world position while attaching it, so it is still at x = 30 when the
    // holder moves to z = 40.
    crate.transform().SetParent(&holder.transform(), true);
    holder.transform().SetPosition({0, 0, 40});
    holder.transform().SetLocalScale({1, 4, 1});
    hit = physics.Raycast({30, 10, 40}, down);
    ASSERT_TRUE(hit);
    // The holder's y scale of 4 makes the box 4 high. Its centre stays at y = 0, as its local y is
    // 0, so the top is at 2.
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3);
    // Inactive and disabled colliders are never hit.
    holder.SetActive(false);
    EXPECT_FALSE(physics.Raycast({30, 10, 40}, down));
}

TEST_F(PhysicsTest, ARayDownHitsATerrainAtItsHeight) {
    GameObject& go = world.CreateObject("terrain");
    go.layer = 8;
    go.transform().SetPosition({-10, 0, -10});
    auto& terrain = go.AddComponent<TerrainCollider>();
    // A ramp: height = x / 4 over a 21 x 21 grid, 1 m apart.
    std::vector<float> h(21 * 21);
    // Heights are stored row by row with x running fastest, so the index is z * 21 + x. Swapping
    // the two would turn the ramp by a quarter.
    for (int z = 0; z < 21; ++z)
        for (int x = 0; x < 21; ++x)
            h[z * 21 + x] = x * 0.25f;
    terrain.SetHeights(21, 21, h, {1, 1});
    // Grid x is world x + 10. The sample at 3.5 falls between two grid points and checks
    // interpolation: 13.5 * 0.25 = 3.375. The slope of 0.25 gives a normal with y of about 0.97.
    for (float x : {-8.0f, 0.0f, 3.5f, 9.0f}) {
        auto hit = physics.Raycast({x, 50, 2}, {0, -1, 0}, 100, LayerMask::GetMask({"ground"}));
        ASSERT_TRUE(hit) << x;
        EXPECT_NEAR(hit->point.y, (x + 10) * 0.25f, 1e-3) << x;
        EXPECT_GT(hit->normal.y, 0.9f);
    }
    EXPECT_FALSE(physics.Raycast({15, 50, 0}, {0, -1, 0}));  // off the grid
    // The ramp is 2.5 high at x = 0, so this sphere is centred on the surface, while the next one,
    // 1 m higher with radius 0.2, stays clear.
    EXPECT_TRUE(physics.CheckSphere({0, 2.5f, 0}, 0.2f));
    EXPECT_FALSE(physics.CheckSphere({0, 3.5f, 0}, 0.2f));
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
    // An unknown name adds no bit to the mask, although NameToLayer answers -1 for it.
    EXPECT_EQ(LayerMask::GetMask({"ground", "props", "nothing"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(10), "triggers");
    // Valid layers end at 31, so 32 is refused with false.
    EXPECT_FALSE(layers.SetLayerName(32, "x"));
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"ground"})).Contains(8));
}

// ---- bodies --------------------------------------------------------------------------------

TEST_F(PhysicsTest, AnImpulseSendsABodyFlyingUntilItsBodyIsRemoved) {
    Box("ground", {0, -0.5f, 0}, {200, 1, 200}, 8);
    GameObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 9);
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.SetMass(50);
    // The mass is set first because an impulse is divided by it: 1000 / 50 = 20 m/s. The velocity
    // can be read back at once, before any step.
    rb.AddForce({0, 20 * 50, 20 * 50}, ForceMode::Impulse);  // 20 m/s up and forward
    EXPECT_NEAR(rb.velocity().z, 20, 1e-3);
    world.Run(10, kFrame);
    const Vector3 flying = crate.transform().position();
    // 20 m/s for 0.2 s is 4 m. The bounds sit lower to leave room for gravity and losses.
    EXPECT_GT(flying.z, 3.5f);
    EXPECT_GT(flying.y, 3.0f);
    world.Destroy(rb);
    world.Run(10, kFrame);
    // Exact equality is intended: once the body is gone, the transform must not be written at all.
    EXPECT_EQ(crate.transform().position(), flying);  // no body, nothing moves it
}

TEST_F(PhysicsTest, ABodyRemovedAfterItsFlightLeavesItsColliderWhereTheObjectIs) {
    constexpr int kProps = 1 << 9;
    Box("ground", {0, -0.5f, 0}, {200, 1, 200}, 8);
    GameObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 9);
    Vector3 stood = crate.transform().position();
    // The second flight gives the same object a new body, so adding one again after a removal is
    // covered as well.
    for (int flight = 0; flight < 2; ++flight) {
        SCOPED_TRACE(flight);
        auto& rb = crate.AddComponent<Rigidbody>();
        rb.SetMass(50);
        rb.AddForce({0, 5 * 50, 5 * 50}, ForceMode::Impulse);
        // 5 m/s for 0.6 s carries the crate about 3 m forward, enough to clear the old spot by the
        // 2 m asked for below.
        world.Run(30, kFrame);
        // It comes to a stop (in the air, so that nothing nudges it) and stays still a while.
        rb.SetUseGravity(false);
        rb.SetVelocity({});
        rb.SetAngularVelocity({});
        world.Run(5, kFrame);
        const Vector3 lies = crate.transform().position();
        EXPECT_GT(lies.z, stood.z + 2);
        world.Destroy(rb);
        world.Run(2, kFrame);

        // The box is where the crate is, and nothing is left at the old spot.
        EXPECT_FALSE(physics.CheckSphere(stood, 0.3f, kProps));
        // The ray stops 0.4 before the old centre. A box left behind would be hit at 4.5, while
        // the real crate lies too far ahead to be reached.
        EXPECT_FALSE(physics.Raycast(stood + Vector3{0, 0, -5}, {0, 0, 1}, 4.6f, kProps));
        const auto hit = physics.Raycast(lies + Vector3{0, 5, 0}, {0, -1, 0}, 10, kProps);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject(), &crate);
        // Starting 5 above the centre, the ray meets the top after 5 - 0.5 = 4.5 m.
        EXPECT_NEAR(hit->distance, 4.5f, 0.05f);
        EXPECT_EQ(crate.transform().position(), lies);
        stood = lies;  // the next flight starts from there
    }
}

TEST_F(PhysicsTest, BodiesFallAndRestWhileKinematicOnesStay) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    GameObject& falling = Box("falling", {0, 3, 0}, {1, 1, 1});
    falling.AddComponent<Rigidbody>();
    GameObject& held = Box("held", {5, 3, 0}, {1, 1, 1});
    held.AddComponent<Rigidbody>().SetIsKinematic(true);
    world.Run(100, kFrame);
    // At rest the centre is half a box height above the ground. Two seconds are ample for a fall
    // of 2.5 m.
    EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(held.transform().position(), (Vector3{5, 3, 0}));
    // A kinematic body follows its transform: the falling box is pushed aside by nothing, but
    // a ray finds the held one where the game put it.
    held.transform().SetPosition({5, 8, 0});
    auto hit = physics.Raycast({5, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 8.5f, 1e-3);
    // Released, it falls.
    held.GetComponent<Rigidbody>()->SetIsKinematic(false);
    world.Run(10, kFrame);
    // After 0.2 s of free fall the box is about 0.2 m lower, near y = 7.8. The bound shows that it
    // started to move, not how far it fell.
    EXPECT_LT(held.transform().position().y, 7.9f);
}

TEST_F(PhysicsTest, ATeleportedBodyContinuesFromItsNewPlace) {
    GameObject& ball = world.CreateObject("ball");
    ball.AddComponent<SphereCollider>();
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    world.Run(10, kFrame);
    EXPECT_NEAR(ball.transform().position().x, 0.2f, 1e-3);
    ball.transform().SetPosition({100, 0, 0});
    world.Run(10, kFrame);
    // The new position is taken over without losing the velocity, so the body adds its 0.2 m to x
    // = 100. An ignored write would leave it near 0.4.
    EXPECT_NEAR(ball.transform().position().x, 100.2f, 1e-3);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4);
}

TEST_F(PhysicsTest, FrozenRotationKeepsTheBodyUpright) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    GameObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.SetConstraints(FreezeRotation);
    // VelocityChange is independent of mass, so this is 5 m/s forward. The low bound on z at the
    // end allows for friction on the ground.
    rb.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    // Would tip the crate about x if rotation were free. The exact comparison with identity shows
    // that none of it gets through.
    rb.AddTorque({30, 0, 0}, ForceMode::Impulse);
    world.Run(20, kFrame);
    EXPECT_EQ(crate.transform().rotation(), Quaternion::identity());
    EXPECT_GT(crate.transform().position().z, 0.5f);
}

TEST_F(PhysicsTest, AJointKeepsACartHitchedToThePlayer) {
    Box("ground", {0, -0.5f, 0}, {200, 1, 200}, 8);
    GameObject& player = Box("player", {0, 1, 0}, {1, 2, 1}, 11);
    auto& body = player.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    GameObject& cart = Box("cart", {0, 1, -2}, {1, 1, 1.5f}, 9);
    cart.AddComponent<Rigidbody>().SetMass(10);
    auto& joint = cart.AddComponent<ConfigurableJoint>();
    joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
    joint.SetAnchor({0, 0, 1.0f});
    // Turned off so that the connected anchor given by hand is used rather than a computed one.
    joint.SetAutoConfigureConnectedAnchor(false);
    joint.SetConnectedAnchor({0, 0.5f, -0.13f});
    joint.SetConnectedBody(&body);
    for (int i = 0; i < 150; ++i) {  // drag it 7.5 m along +x and back a bit
        // Both branches advance x by 0.05 per step, from 4.95 at i = 99 to 5.0 at 100 and 7.45 at
        // the end, a steady 2.5 m/s.
        player.transform().SetPosition({i < 100 ? i * 0.05f : 5 + (i - 100) * 0.05f, 1, 0});
        world.Step(kFrame);
    }
    // Both anchors are taken to world space and compared. At the start they were about 1 m apart,
    // so the joint has to pull them together as well as hold them.
    const Vector3 hitch = player.transform().TransformPoint({0, 0.5f, -0.13f});
    const Vector3 cartAnchor = cart.transform().TransformPoint({0, 0, 1.0f});
    EXPECT_LT(Vector3::Distance(hitch, cartAnchor), 0.1f);
    EXPECT_GT(cart.transform().position().x, 6.0f);
    // Removing the joint lets the cart go.
    world.Destroy(joint);
    // Jumps 12.5 m ahead. A cart still hitched would be pulled after the player, while a free one
    // can only coast on for 0.4 s and stays below x = 10.
    player.transform().SetPosition({20, 1, 0});
    world.Run(20, kFrame);
    EXPECT_LT(cart.transform().position().x, 10.0f);
}

TEST_F(PhysicsTest, AFixedJointHoldsTwoBodiesTogether) {
    GameObject& a = Box("a", {0, 5, 0}, {1, 1, 1});
    auto& ra = a.AddComponent<Rigidbody>();
    ra.SetIsKinematic(true);
    GameObject& b = Box("b", {0, 5, 2}, {1, 1, 1});
    b.AddComponent<Rigidbody>();
    b.AddComponent<FixedJoint>().SetConnectedBody(&ra);
    world.Run(50, kFrame);
    // There is no ground here, so without the joint the second box would fall almost 5 m in this
    // one second.
    EXPECT_LT(Vector3::Distance(b.transform().position(), {0, 5, 2}), 0.1f);
}

TEST_F(PhysicsTest, ACopiedTemplateJoinsThePhysicsWorld) {
    GameObject& tpl = world.CreateTemplate("coinTpl");
    auto& s = tpl.AddComponent<SphereCollider>();
    s.SetRadius(2);
    s.SetIsTrigger(true);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}));  // templates are never hit
    GameObject& copy = world.Instantiate(tpl, {0, 0, 0}, Quaternion::identity());
    // Found without a step in between, so the copy's collider must be known to queries as soon as
    // it is instantiated.
    auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), &copy);
    EXPECT_NEAR(hit->point.y, 2, 1e-3);
    EXPECT_TRUE(copy.GetComponent<SphereCollider>()->isTrigger());
}

}  // namespace

namespace {

// Queries between steps see what moved since the last one: a parent moved, a collider put
// under a moved parent, a teleport; a layer change is seen from the next step.
TEST_F(PhysicsTest, QueriesSeeMovedParentsReparentedCollidersAndLayersAfterAStep) {
    GameObject& root = world.CreateObject("root");
    GameObject& child = Box("child", {0, 0, 0}, {1, 1, 1}, 9);
    child.transform().SetParent(&root.transform());
    // Returns the object hit first from above at the given x, or null, so each move can be checked
    // at the old place and the new one.
    auto down = [&](float x) {
        auto hit = physics.Raycast({x, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers);
        return hit ? hit->gameObject() : nullptr;
    };
    EXPECT_EQ(down(0), &child);
    root.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(down(0), nullptr);
    EXPECT_EQ(down(5), &child);

    GameObject& other = world.CreateObject("other");
    other.transform().SetPosition({-20, 0, 0});
    // With false the child keeps its local position of zero instead of its world position, so it
    // jumps from x = 5 to the new parent at -20.
    child.transform().SetParent(&other.transform(), false);
    EXPECT_EQ(down(5), nullptr);
    EXPECT_EQ(down(-20), &child);
    other.transform().SetPosition({-30, 0, 0});
    EXPECT_EQ(down(-30), &child);

    child.layer = 8;
    // Unlike the moves above, the new layer needs this step before masks see it. The last query
    // checks that the old layer no longer matches.
    world.Step(kFrame);
    auto ground = physics.Raycast({-30, 10, 0}, {0, -1, 0}, 100, 1 << 8);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->gameObject(), &child);
    EXPECT_FALSE(physics.Raycast({-30, 10, 0}, {0, -1, 0}, 100, 1 << 9));
}

// The nearest hit, as the sorted list of every hit starts.
TEST_F(PhysicsTest, RaycastGivesTheFirstOfRaycastAll) {
    // (i * 7) % 6 gives i for these values, so the heights are 0, 2, up to 10. The nearest box to
    // a ray from above is therefore b5, created last, and creation order cannot pass for distance
    // order.
    for (int i = 0; i < 6; ++i)
        Box("b" + std::to_string(i), {0, static_cast<float>((i * 7) % 6) * 2, 0}, {1, 1, 1});
    const auto all = physics.RaycastAll({0, 20, 0}, {0, -1, 0}, 100, Physics::AllLayers);
    const auto one = physics.Raycast({0, 20, 0}, {0, -1, 0}, 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 6u);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->gameObject(), all.front().gameObject());
    EXPECT_FLOAT_EQ(one->distance, all.front().distance);
    // The highest top is at y = 10.5, 9.5 below the start, so a ray of length 5 ends in empty
    // space.
    EXPECT_FALSE(physics.Raycast({0, 20, 0}, {0, -1, 0}, 5, Physics::AllLayers));
}

}  // namespace
