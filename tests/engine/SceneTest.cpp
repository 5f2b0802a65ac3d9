/*
 * Holds the World to its order of events: what runs when in a frame, and when a scene load takes
 * effect. A load asked for outside a frame happens at once unless a build is under way, one asked
 * for inside waits for the frame's end, and an asynchronous one first waits to be activated and
 * then by default builds one registered step per frame. Scenes must be registered before they are
 * loaded, and objects that are to outlast a load marked with DontDestroyOnLoad. Other tests cover
 * time, random numbers, services and transform revisions.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"

namespace {

using Engine::Behaviour;
using Engine::GameObject;
using Engine::Ref;
using Engine::World;

struct Marker : Behaviour {};
// Sits only on an inactive object, so that finding it at all depends on asking for inactive ones.
struct Unseen : Behaviour {};

class SceneTest : public ::testing::Test {
  protected:
    World world;
    void SetUp() override {
        world.scenes().RegisterScene(
            "menu", [](World& w) { w.CreateObject("menuRoot").AddComponent<Marker>(); });
        world.scenes().RegisterScene("game", [](World& w) {
            auto& root = w.CreateObject("gameRoot");
            root.tag = "Respawn";
            w.CreateObject("hidden", &root.transform()).SetActive(false);
            w.FindObjectOfType<Marker>();  // builders may look around
        });
    }
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivors) {
    world.scenes().LoadScene("menu");
    EXPECT_EQ(world.scenes().activeSceneName(), "menu");
    auto& keeper = world.CreateObject("keeper");
    world.DontDestroyOnLoad(keeper);
    // A Ref reads as empty once its object is destroyed, where a plain pointer would dangle after
    // the load.
    Ref<GameObject> menuRoot(world.Find("menuRoot"));
    ASSERT_TRUE(menuRoot);
    world.scenes().LoadScene("game");
    EXPECT_FALSE(menuRoot);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.FindWithTag("Respawn"), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    world.scenes().LoadScene("menu");
    struct Loader : Behaviour {
        bool sawMenuAfterRequest = false;
        void Update() override {
            world().scenes().LoadScene("game");
            // Asked within the same Update: the request has been made, yet the menu is still the
            // active scene.
            sawMenuAfterRequest = world().scenes().activeSceneName() == "menu";
        }
    };
    auto& loader = world.CreateObject("loader").AddComponent<Loader>();
    // The loader must outlast the load it asks for, as its flag is read afterwards.
    world.DontDestroyOnLoad(loader.gameObject());
    world.Step(0.1);
    EXPECT_TRUE(loader.sawMenuAfterRequest);
    EXPECT_EQ(world.scenes().activeSceneName(), "game");
}

TEST_F(SceneTest, AsyncLoadReportsProgressOverFrames) {
    world.scenes().LoadScene("menu");
    auto op = world.scenes().LoadSceneAsync("game");
    ASSERT_TRUE(op);
    int completed = 0;
    op->completed.Add([&] { ++completed; });
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // Holds the finished load back: progress stops at 0.9 and stays there, here for two frames,
    // until activation is allowed.
    op->allowSceneActivation = false;
    world.Step(0.1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    world.Step(0.1);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.scenes().activeSceneName(), "menu");
    // The next frame activates and builds the scene, whose single step makes it done at once.
    op->allowSceneActivation = true;
    world.Step(0.1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.scenes().activeSceneName(), "game");
    // An unknown name gives no operation, only a log entry that names it, so callers have to check
    // for null.
    EXPECT_EQ(world.scenes().LoadSceneAsync("nowhere"), nullptr);
    EXPECT_TRUE(world.log().Contains("nowhere"));
}

TEST_F(SceneTest, FindByTypeSeesInactiveObjectsOnlyWhenAsked) {
    auto& a = world.CreateObject("a");
    a.AddComponent<Marker>();
    auto& b = world.CreateObject("b");
    b.AddComponent<Marker>();
    b.AddComponent<Unseen>();
    b.SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(world.FindObjectOfType<Unseen>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Unseen>(true), nullptr);
    // A base type finds the components derived from it: the Marker on a and the Marker and Unseen
    // on b.
    EXPECT_EQ(world.FindObjectsOfType<Behaviour>(true).size(), 3u);
}

TEST(WorldTest, TimeScalesDeltaButNotRealTime) {
    World world;
    world.time().SetTimeScale(0.5f);
    // Four frames of 0.1 s are 0.4 s of real time but 4 * 0.05 = 0.2 s of game time at half speed.
    world.Run(4, 0.1);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.05f);
    EXPECT_NEAR(world.time().time(), 0.2f, 1e-6);
    EXPECT_NEAR(world.time().unscaledTime(), 0.4f, 1e-6);
    EXPECT_NEAR(world.time().realtimeSinceStartup(), 0.4f, 1e-6);
    EXPECT_EQ(world.time().frameCount(), 4);
    world.time().SetTimeScale(-3);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    world.Step(5.0);  // a long stall is capped in game time, not in real time
    EXPECT_NEAR(world.time().unscaledDeltaTime(), world.time().maximumDeltaTime(), 1e-6);
    EXPECT_NEAR(world.time().realtimeSinceStartup(), 5.4f, 1e-5);
}

TEST(WorldTest, FrameHooksRunInTheirPhases) {
    World world;
    std::vector<std::string> order;
    struct U : Behaviour {
        std::vector<std::string>* order;
        explicit U(std::vector<std::string>* o) : order(o) {}
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
    };
    world.CreateObject("u").AddComponent<U>(&order);
    // Added in an order unlike the expected one, so it is the phase, not the order of adding, that
    // decides.
    world.AddFrameHook(Engine::FramePhase::Render, [&] { order.push_back("render"); });
    world.AddFrameHook(Engine::FramePhase::Tweens, [&] { order.push_back("tweens"); });
    int physics =
        world.AddFrameHook(Engine::FramePhase::Physics, [&] { order.push_back("physics"); });
    world.AddFrameHook(Engine::FramePhase::Input, [&] { order.push_back("input"); });
    world.Step(0.1);
    EXPECT_EQ(order,
              (std::vector<std::string>{"input", "physics", "update", "tweens", "late", "render"}));
    world.RemoveFrameHook(physics);
    order.clear();
    world.Step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "tweens", "late", "render"}));
}

TEST(WorldTest, RandomRanges) {
    // A fixed seed makes the draws the same in each run, so the test cannot fail by chance now and
    // then.
    World world(42);
    auto& r = world.random();
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // upper bound excluded for ints
        sawLow |= v == 0;
        float f = r.Range(0.8f, 1.2f);
        ASSERT_GE(f, 0.8f);
        ASSERT_LE(f, 1.2f);
        ASSERT_LE(r.insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(r.onUnitSphere().magnitude(), 1.0f, 1e-4);
    }
    EXPECT_TRUE(sawLow);
    // An empty int range gives its lower bound instead of failing.
    EXPECT_EQ(r.Range(5, 5), 5);
    Engine::Random a(7), b(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.value(), b.value());
}

}  // namespace

namespace {

struct CountService {
    // 0 marks a service the World made itself, 5 or 9 one that was installed.
    int value;
    explicit CountService(int v = 0) : value(v) {}
};
struct NeedsWorld {
    Engine::World& world;
    // There is no default constructor, so the World has to pass itself when it makes this service.
    explicit NeedsWorld(Engine::World& w) : world(w) {}
};

TEST(WorldTest, ServicesAreOnePerWorldAndCanBeInstalledBeforeUse) {
    Engine::World world;
    auto& installed = world.EmplaceService<CountService>(5);
    EXPECT_EQ(&world.Service<CountService>(), &installed);
    EXPECT_EQ(world.Service<CountService>().value, 5);
    world.EmplaceService<CountService>(9);  // too late: kept, and said so
    EXPECT_EQ(world.Service<CountService>().value, 5);
    EXPECT_TRUE(world.log().Contains("already in use"));
    EXPECT_EQ(&world.Service<NeedsWorld>().world, &world);
    // Shares nothing with the first: its service is made on demand with the default 0.
    Engine::World other;
    EXPECT_EQ(other.Service<CountService>().value, 0);
}

}  // namespace

namespace {

TEST(TransformTest, RevisionsChangeWithEveryMoveOfTheObjectOrItsParents) {
    Engine::World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent.transform());
    auto& other = world.CreateObject("other");
    const auto before = child.transform().hierarchyRevision();
    other.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(child.transform().hierarchyRevision(), before);  // others moving changes nothing
    // The child's own local values stay the same here; the parent's turn alone has to raise its
    // revision.
    parent.transform().SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    const auto afterParent = child.transform().hierarchyRevision();
    EXPECT_GT(afterParent, before);
    // The new parent stands at x = 1, so the child's local x has to become -1 for its world x to
    // stay 0.
    child.transform().SetParent(&other.transform());
    EXPECT_GT(child.transform().hierarchyRevision(), afterParent);
    EXPECT_NEAR(child.transform().position().x, 0.0f, 1e-5);  // kept its world place
}

}  // namespace

// A scene built in three steps by an asynchronous load: one step at the end of each frame, the
// frames between them without physics, Starts or tweens, while a surviving object updates.
class SteppedSceneTest : public ::testing::Test {
  protected:
    struct Probe : Behaviour {
        std::vector<std::string>* order = nullptr;
        void Start() override { order->push_back("start " + gameObject().name); }
        void Update() override { order->push_back("update " + gameObject().name); }
        // A routine started on enabling, as pooled and placed objects start theirs.
        void OnEnable() override {
            if (gameObject().name == "one") StartRoutine(Tick());
        }
        Engine::Routine Tick() {
            for (;;) {
                // Waits before the first write, since order is assigned only after AddComponent
                // has returned.
                co_await Engine::NextFrame{};
                order->push_back("routine " + gameObject().name);
            }
        }
    };
    World world;
    std::vector<std::string> order;
    void SetUp() override {
        world.scenes().RegisterScene("menu", [](World& w) { w.CreateObject("menuRoot"); });
        std::vector<Engine::SceneManager::Builder> steps;
        for (const char* name : {"one", "two", "three"})
            steps.push_back([this, name](World& w) {
                // Written when the step runs, not when it is registered; name is captured by value
                // because the loop variable moves on.
                order.push_back(std::string("step ") + name);
                w.CreateObject(name).AddComponent<Probe>().order = &order;
            });
        world.scenes().RegisterScene("stepped", std::move(steps));
        world.scenes().LoadScene("menu");
        auto& keeper = world.CreateObject("keeper");
        keeper.AddComponent<Probe>().order = &order;
        // Survives the change of scene, so its updates show what still runs while the scene is
        // being built.
        world.DontDestroyOnLoad(keeper);
        world.AddFrameHook(Engine::FramePhase::Physics, [&] { order.push_back("physics"); });
        world.AddFrameHook(Engine::FramePhase::Tweens, [&] { order.push_back("tweens"); });
        world.AddFrameHook(Engine::FramePhase::Render, [&] { order.push_back("render"); });
        world.Step(0.1);  // the keeper starts
        order.clear();
    }
};

TEST_F(SteppedSceneTest, AsyncLoadBuildsOneStepAFrameAndStartsTheSceneAfterTheLast) {
    int loaded = 0, completed = 0;
    world.scenes().sceneLoaded.Add([&](const std::string&) { ++loaded; });
    auto op = world.scenes().LoadSceneAsync("stepped");
    op->completed.Add([&] { ++completed; });

    world.Step(0.1);  // loaded, waiting for activation
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(world.scenes().activeSceneName(), "menu");
    world.Step(0.1);  // activation: the menu goes, the first step runs
    EXPECT_EQ(world.Find("menuRoot"), nullptr);
    EXPECT_TRUE(world.scenes().building());
    // The menu is gone and the new scene is not complete, so no name is active until the last
    // step.
    EXPECT_EQ(world.scenes().activeSceneName(), "");
    // The last tenth is shared among the steps: one of three gives 0.9333, two give 0.9667.
    EXPECT_NEAR(op->progress(), 0.9f + 0.1f / 3, 1e-6);
    order.clear();

    world.Step(0.1);  // the second step; the frame holds the half-built scene still
    // The object from step one exists but neither starts nor updates, and physics and tweens are
    // left out.
    EXPECT_EQ(order, (std::vector<std::string>{"update keeper", "step two", "render"}));
    EXPECT_NEAR(op->progress(), 0.9f + 0.2f / 3, 1e-6);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(loaded, 0);
    order.clear();

    world.Step(0.1);  // the last step, then the whole scene starts before it is drawn
    EXPECT_EQ(order, (std::vector<std::string>{"update keeper", "step three", "start one",
                                               "start two", "start three", "render"}));
    EXPECT_FALSE(world.scenes().building());
    EXPECT_EQ(world.scenes().activeSceneName(), "stepped");
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(completed, 1);
    order.clear();

    world.Step(0.1);  // an ordinary frame again
    // The routine was begun in the first step and has waited through the whole build; its first
    // turn comes after the updates of this frame.
    EXPECT_EQ(order,
              (std::vector<std::string>{"physics", "update keeper", "update one", "update two",
                                        "update three", "routine one", "tweens", "render"}));
}

TEST_F(SteppedSceneTest, LoadSceneRunsEveryStepAtOnce) {
    world.scenes().LoadScene("stepped");
    // No frame passes, so there are no starts in the list yet.
    EXPECT_EQ(order, (std::vector<std::string>{"step one", "step two", "step three"}));
    EXPECT_FALSE(world.scenes().building());
    EXPECT_EQ(world.scenes().activeSceneName(), "stepped");
}

TEST_F(SteppedSceneTest, LoadsAskedDuringTheBuildWaitForIt) {
    world.scenes().LoadSceneAsync("stepped");
    // The first frame loads, the second activates and builds step one.
    world.Run(2, 0.1);
    ASSERT_TRUE(world.scenes().building());
    world.scenes().LoadScene("menu");  // outside a frame, yet the build is not cut short
    auto again = world.scenes().LoadSceneAsync("menu");
    world.Step(0.1);
    EXPECT_NE(world.Find("two"), nullptr);
    EXPECT_EQ(world.Find("menuRoot"), nullptr);
    world.Step(0.1);  // the build ends
    EXPECT_NE(world.Find("three"), nullptr);
    world.Step(0.1);  // then the waiting load
    EXPECT_EQ(world.scenes().activeSceneName(), "menu");
    EXPECT_NE(world.Find("menuRoot"), nullptr);
    // The two waiting requests are not carried out together: LoadScene had its turn, the
    // asynchronous one is still pending.
    EXPECT_FALSE(again->isDone());
}

TEST_F(SteppedSceneTest, ABuildBudgetRunsMoreStepsInAFrame) {
    world.scenes().SetBuildBudget(std::numeric_limits<double>::infinity());
    auto op = world.scenes().LoadSceneAsync("stepped");
    world.Step(0.1);  // loaded
    order.clear();
    world.Step(0.1);  // activation: every step, then the Starts, in this one frame
    // Physics and tweens run here, because the build begins only at the end of this frame.
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "update keeper", "tweens", "step one",
                                               "step two", "step three", "start one", "start two",
                                               "start three", "render"}));
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(world.scenes().building());
}
