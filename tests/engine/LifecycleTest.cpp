/*
 * Drives a World frame by frame and compares the exact sequence of lifecycle callbacks with the
 * expected one. Components append each callback to a trace shared by the whole test, and hooks let
 * a test create, destroy or throw from inside a callback. Awake, OnEnable, OnDisable and OnDestroy
 * appear in the trace as soon as the causing call is made, while Start, Update and LateUpdate wait
 * for a frame. Most tests clear the trace after setting up, so that only the step under test is
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using Engine::Behaviour;
using Engine::GameObject;
using Engine::Ref;
using Engine::World;

using Trace = std::vector<std::string>;

// Records every lifecycle callback as "<id>.<callback>".
class Probe : public Behaviour {
  public:
    Probe(Trace* trace, std::string id) : trace_(trace), id_(std::move(id)) {}
    std::function<void()> onAwake, onEnable, onUpdate, onDestroy;

  protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", {}); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", {}); }
    void OnDisable() override { Note("OnDisable", {}); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

  public:
    void OnApplicationQuit() override { Note("Quit", {}); }

  private:
    // Writes the entry before running the hook, so whatever the hook causes comes after the
    // callback's own entry, and a hook that throws still leaves its entry behind. An empty hook is
    // skipped, since calling an empty std::function would throw.
    void Note(const char* what, const std::function<void()>& then) {
        trace_->push_back(id_ + "." + what);
        if (then) then();
    }
    Trace* trace_;
    std::string id_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    Trace trace;  // outlives the world, whose teardown still reports
    World world;
    // The object may wake the component within this call, so hooks assigned to the returned probe
    // come too late for its first Awake and OnEnable on an active object.
    Probe& Add(GameObject& go, const std::string& id) { return go.AddComponent<Probe>(&trace, id); }
    // Each frame advances the world by 0.1 seconds; the delayed destroy test counts on this size.
    void Frame() { world.Step(0.1); }
};

TEST_F(LifecycleTest, FirstFrameOrder) {
    auto& a = world.CreateObject("a");
    Add(a, "a");
    auto& b = world.CreateObject("b");
    Add(b, "b");
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    trace.clear();
    Frame();
    // The phases run across all objects, not object by object: both Starts come before the first
    // Update, and both Updates before the first LateUpdate.
    EXPECT_EQ(trace, (Trace{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                            "b.LateUpdate"}));
    trace.clear();
    Frame();
    EXPECT_EQ(trace, (Trace{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto& a = world.CreateObject("a");
    auto& probe = Add(a, "a");
    bool added = false;
    probe.onUpdate = [&] {
        // Update runs again in the second frame, and without this guard it would create another
        // object there and change the expected trace.
        if (added) return;
        added = true;
        Add(world.CreateObject("n"), "n");
    };
    trace.clear();
    Frame();
    // The new component wakes inside a's Update but gets neither Update nor LateUpdate in that
    // frame.
    EXPECT_EQ(trace, (Trace{"a.Start", "a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}));
    trace.clear();
    Frame();
    // Its Start leads the next frame, ahead of the Update of the older object.
    EXPECT_EQ(trace, (Trace{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto& go = world.CreateObject("go");
    go.SetActive(false);
    auto& p = Add(go, "p");
    p.SetEnabled(false);
    Frame();
    EXPECT_TRUE(trace.empty());
    go.SetActive(true);  // Awake runs even though the component is disabled
    EXPECT_EQ(trace, (Trace{"p.Awake"}));
    Frame();
    EXPECT_EQ(trace, (Trace{"p.Awake"}));  // no Start or Update while disabled
    p.SetEnabled(true);
    Frame();
    EXPECT_EQ(trace, (Trace{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossReenabling) {
    auto& go = world.CreateObject("go");
    auto& p = Add(go, "p");
    Frame();
    p.SetEnabled(false);
    p.SetEnabled(true);
    go.SetActive(false);
    go.SetActive(true);
    Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.Start"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.Awake"), 1);
    // The three enables are the first one on adding, the one from SetEnabled(true) and the one
    // from SetActive(true). The two disables are their counterparts, while Awake and Start stay at
    // one.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.OnEnable"), 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.OnDisable"), 2);
}

TEST_F(LifecycleTest, DeactivatingParentCascadesToChildren) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent.transform());
    auto& grandchild = world.CreateObject("grandchild", &child.transform());
    Add(parent, "p");
    Add(child, "c");
    Add(grandchild, "g");
    trace.clear();
    parent.SetActive(false);
    // The parent's callbacks come first, then those further down the tree.
    EXPECT_EQ(trace, (Trace{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    trace.clear();
    // Only the child's own flag changes here. It then holds back the child and the grandchild when
    // the parent is activated again, which is why "p.OnEnable" stands alone.
    child.SetActive(false);  // still inside an inactive parent: no callbacks
    parent.SetActive(true);
    EXPECT_EQ(trace, (Trace{"p.OnEnable"}));
    trace.clear();
    child.SetActive(true);
    EXPECT_EQ(trace, (Trace{"c.OnEnable", "g.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    auto& inactive = world.CreateObject("inactive");
    inactive.SetActive(false);
    auto& go = world.CreateObject("go");
    Add(go, "go");
    trace.clear();
    // Moving under an inactive parent changes whether the object is active in the hierarchy,
    // though its own flag is untouched, so the callbacks fire as they would for SetActive.
    go.transform().SetParent(&inactive.transform());
    EXPECT_EQ(trace, (Trace{"go.OnDisable"}));
    go.transform().SetParent(nullptr);
    EXPECT_EQ(trace, (Trace{"go.OnDisable", "go.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedHandlesTestFalseAtOnceAndMemoryLastsTheFrame) {
    auto& go = world.CreateObject("go");
    auto& child = world.CreateObject("child", &go.transform());
    auto& p = Add(go, "p");
    auto& c = Add(child, "c");
    Ref<Probe> ref(p);
    Ref<Probe> childRef(c);
    Ref<Engine::Transform> tref(go.transform());
    Frame();
    trace.clear();
    bool handleFalseInOnDestroy = false;
    // Reads the handle from inside OnDestroy, to show that it already tests false while the
    // callback runs and not just after Destroy returns.
    p.onDestroy = [&] { handleFalseInOnDestroy = !ref; };
    world.Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(tref);
    EXPECT_TRUE(handleFalseInOnDestroy);
    // Each object is disabled and destroyed in full before its child's turn comes.
    EXPECT_EQ(trace, (Trace{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(world.Find("go"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Probe>(true), nullptr);
    trace.clear();
    Frame();
    EXPECT_TRUE(trace.empty());  // no Update after destruction
    // The count is checked after a further frame, while the handles and the searches above must
    // give nothing right after Destroy.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingDuringUpdateSkipsLaterUpdatesOfThatFrame) {
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    auto& pa = Add(a, "a");
    Add(b, "b");
    Frame();
    trace.clear();
    // Destroys b from a's Update, before b has had its turn. Its OnDisable and OnDestroy run
    // within the call, and neither its Update nor its LateUpdate follows.
    pa.onUpdate = [&] { world.Destroy(b); };
    Frame();
    EXPECT_EQ(trace, (Trace{"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
    auto& go = world.CreateObject("go");
    auto& p = Add(go, "p");
    Add(go, "q");
    // Takes one of two components of the same type, so the search by type must still find the
    // other and the object must stay alive.
    world.Destroy(p);
    Frame();
    EXPECT_EQ(go.GetComponents<Probe>().size(), 1u);
    EXPECT_TRUE(go.IsAlive());
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameSeconds) {
    auto& go = world.CreateObject("go");
    Ref<GameObject> ref(go);
    // With frames of 0.1 seconds, two frames give 0.2, short of 0.25. The frame at time scale zero
    // adds nothing, and the next one brings the total to 0.3, which destroys the object.
    world.Destroy(go, 0.25f);
    Frame();
    Frame();
    EXPECT_TRUE(ref);
    world.time().SetTimeScale(0);
    Frame();
    EXPECT_TRUE(ref);
    world.time().SetTimeScale(1);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    auto& a = world.CreateObject("a");
    auto& p = Add(a, "a");
    Add(world.CreateObject("b"), "b");
    Frame();
    trace.clear();
    // The exception leaves a's Update after its entry is recorded. The trace then has to show b's
    // Update and also a's own LateUpdate, so a failure neither ends the frame nor shuts the
    // component out of it.
    p.onUpdate = [] { throw std::runtime_error("boom"); };
    Frame();
    EXPECT_EQ(trace, (Trace{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    EXPECT_TRUE(world.log().Contains("boom"));
}

TEST_F(LifecycleTest, QuitReachesAwokenComponentsThenRaisesQuitting) {
    Add(world.CreateObject("a"), "a");
    bool raised = false;
    world.Quitting.Add([&] {
        raised = true;
        // Writes to the same trace as the probes, so that the order of the component callbacks and
        // the event can be compared.
        trace.push_back("Quitting");
    });
    trace.clear();
    world.Quit();
    EXPECT_EQ(trace, (Trace{"a.Quit", "Quitting"}));
    EXPECT_TRUE(world.quitRequested());
    EXPECT_TRUE(raised);
}

// A component with a handle into its own tree, to check Instantiate remaps it.
class Linker : public Behaviour {
  public:
    Ref<GameObject> target;
    Ref<Engine::Transform> targetTransform;
    int value = 0;
    // Remap points a handle at the copy if its target belongs to the copied tree and leaves it
    // alone otherwise. The plain value needs no work here, as the test finds it already copied.
    void OnCloned(const Engine::CloneMap& map) override {
        map.Remap(target);
        map.Remap(targetTransform);
    }
};

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndRemapsInternalHandles) {
    auto& tmpl = world.CreateTemplate("Boar");
    // Having the template as its parent makes this object part of the template, so the probe added
    // to it below stays silent until a copy is made.
    auto& head = world.CreateObject("Head", &tmpl.transform());
    auto& outside = world.CreateObject("Outside");
    auto& link = tmpl.AddComponent<Linker>();
    // One handle points into the tree and the other outside it, so that both outcomes of Remap are
    // covered.
    link.target = Ref<GameObject>(head);
    link.targetTransform = Ref<Engine::Transform>(outside.transform());
    link.value = 7;
    Add(head, "head");
    EXPECT_TRUE(trace.empty());  // templates never wake
    EXPECT_EQ(world.FindObjectOfType<Linker>(true), nullptr);

    auto& copy = world.Instantiate(tmpl, Engine::Vector3{1, 2, 3}, Engine::Quaternion::identity());
    EXPECT_EQ(copy.name, "Boar(Clone)");
    EXPECT_EQ(copy.transform().position(), (Engine::Vector3{1, 2, 3}));
    auto* copyLink = copy.GetComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->value, 7);
    ASSERT_EQ(copy.transform().childCount(), 1);
    // Head is the only child, so the copied handle must lead to the child of the copy and not to
    // the template's Head.
    EXPECT_EQ(copyLink->target.get(), &copy.transform().GetChild(0)->gameObject());
    EXPECT_EQ(copyLink->targetTransform.get(), &outside.transform());  // outside the tree: kept
    EXPECT_EQ(trace, (Trace{"head.Awake", "head.OnEnable"}));
    EXPECT_TRUE(copy.activeInHierarchy());
}

}  // namespace
