/*
 * Checks when coroutines started on a component run, wait, resume and end. A routine body runs
 * inside StartRoutine up to its first wait, and the world resumes it in later frames, after the
 * updates. Each routine writes to a log around its waits, so the log shows how far it has come
 * after a given number of frames. The later tests cover the ways a routine ends early: being
 * stopped, its object being deactivated or destroyed, or an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using Engine::Behaviour;
using Engine::NextFrame;
using Engine::Ref;
using Engine::Routine;
using Engine::WaitForSeconds;
using Engine::WaitForSecondsRealtime;
using Engine::WaitUntil;
using Engine::World;

class Runner : public Behaviour {
  public:
    std::vector<std::string> log;
    // The tag is taken by value because the coroutine keeps its own copy across the wait; a
    // reference to the caller's temporary string would dangle by the time ".end" is logged.
    Routine Seconds(float s, std::string tag) {
        log.push_back(tag + ".begin");
        co_await WaitForSeconds{s};
        log.push_back(tag + ".end");
    }
    Routine Real(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("real.end");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            log.push_back("frame" + std::to_string(i));
        }
    }
    Routine Inner() {
        log.push_back("inner.begin");
        co_await NextFrame{};
        log.push_back("inner.end");
    }
    Routine Outer() {
        log.push_back("outer.begin");
        // The outer routine stays suspended here until Inner has finished, including Inner's own
        // wait for a frame.
        co_await Inner();
        log.push_back("outer.after");
        co_await NextFrame{};
        log.push_back("outer.end");
    }
    Routine Quick() {
        log.push_back("quick");
        // Makes the function a coroutine although it never waits.
        co_return;
    }
    Routine CallsQuick() {
        co_await Quick();
        log.push_back("after quick");
        co_await NextFrame{};
    }
    Routine StopsItself() {
        log.push_back("before");
        // Deactivating the object marks the routine as ended but cannot cut its body short: the
        // lines up to the next co_await still run, and those after it do not.
        gameObject().SetActive(false);
        log.push_back("still running");
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine Throws() {
        // The wait moves the exception out of StartRoutine and into a frame, where the world has
        // to deal with it.
        co_await NextFrame{};
        throw std::runtime_error("routine failure");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    World world;
    // Members are initialised in the order they are declared, so the world has to stand above this
    // reference, which is created from it.
    Runner& runner = world.CreateObject("runner").AddComponent<Runner>();
    void Frames(int n, double dt = 0.1) { world.Run(n, dt); }
};

TEST_F(RoutineTest, GameSecondsWaitCountsFramesAfterItAndFreezesAtTimeScaleZero) {
    runner.StartRoutine(runner.Seconds(2.0f, "w"));
    EXPECT_EQ(runner.log, (std::vector<std::string>{"w.begin"}));  // runs to its first wait
    // Nineteen frames of 0.1 give 1.9 of the 2 seconds. The fifty frames at time scale zero add
    // nothing, so a single further frame completes the wait.
    Frames(19);
    EXPECT_EQ(runner.log.size(), 1u);
    world.time().SetTimeScale(0);
    Frames(50);
    EXPECT_EQ(runner.log.size(), 1u);
    world.time().SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(runner.log.back(), "w.end");
}

TEST_F(RoutineTest, RealSecondsWaitIgnoresTimeScale) {
    world.time().SetTimeScale(0);
    runner.StartRoutine(runner.Real(0.5f));
    // Four frames give 0.4 seconds and the fifth reaches 0.5. Real time here is the step passed to
    // Run, counted even though the time scale is zero.
    Frames(4);
    EXPECT_TRUE(runner.log.empty());
    Frames(1);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"real.end"}));
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrame) {
    runner.StartRoutine(runner.Seconds(0.0f, "z"));
    EXPECT_EQ(runner.log.size(), 1u);
    Frames(1);
    EXPECT_EQ(runner.log.back(), "z.end");
}

TEST_F(RoutineTest, NextFrameAndWaitUntil) {
    runner.StartRoutine(runner.Frames(2));
    Frames(1);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"frame0"}));
    Frames(5);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"frame0", "frame1"}));

    bool flag = false;
    int after = 0;
    // The closure is a named variable because the coroutine reads its captures through the closure
    // object after each wait; a temporary would be gone by then.
    auto waiter = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        ++after;
    };
    runner.StartRoutine(waiter());
    Frames(3);
    EXPECT_EQ(after, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndThenTheCallerContinues) {
    runner.StartRoutine(runner.Outer());
    EXPECT_EQ(runner.log, (std::vector<std::string>{"outer.begin", "inner.begin"}));
    Frames(1);
    // Inner's end and the caller's next step fall in the same frame; returning from a nested
    // routine costs no extra one.
    EXPECT_EQ(runner.log,
              (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.after"}));
    Frames(1);
    EXPECT_EQ(runner.log.back(), "outer.end");
    runner.log.clear();
    runner.StartRoutine(runner.CallsQuick());
    // Quick never waits, so its caller goes on at once and both entries are there before any frame
    // has run.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"quick", "after quick"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    auto h1 = runner.StartRoutine(runner.Seconds(0.5f, "a"));
    runner.StartRoutine(runner.Seconds(0.5f, "b"));
    EXPECT_TRUE(h1.IsRunning());
    runner.StopRoutine(h1);
    EXPECT_FALSE(h1.IsRunning());
    Frames(10);
    // Stopping "a" leaves "b" untouched, although both belong to the same component and wait for
    // the same time.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"a.begin", "b.begin", "b.end"}));
    runner.StartRoutine(runner.Seconds(0.5f, "c"));
    runner.StartRoutine(runner.Seconds(0.5f, "d"));
    runner.StopAllRoutines();
    Frames(10);
    EXPECT_EQ(runner.log.back(), "d.begin");
    // The count covers the whole world, so stopped routines must also have left its list.
    EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsRoutinesButDisablingDoesNot) {
    runner.StartRoutine(runner.Seconds(0.3f, "kept"));
    // Disabling the component stops its updates but not its routines; the wait of 0.3 seconds ends
    // within the five frames.
    runner.SetEnabled(false);
    Frames(5);
    EXPECT_EQ(runner.log.back(), "kept.end");

    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent.transform()).AddComponent<Runner>();
    auto h = child.StartRoutine(child.Seconds(0.3f, "gone"));
    parent.SetActive(false);  // deactivating a parent ends the child's routines
    EXPECT_FALSE(h.IsRunning());
    // Activating the parent again does not bring the routine back, so "gone.end" is never logged.
    parent.SetActive(true);
    Frames(5);
    EXPECT_EQ(child.log, (std::vector<std::string>{"gone.begin"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    runner.gameObject().SetActive(false);
    auto h = runner.StartRoutine(runner.Frames(1));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(runner.log.empty());
    EXPECT_TRUE(world.log().Contains("inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerMidWaitLeavesNothingDangling) {
    auto& other = world.CreateObject("other").AddComponent<Runner>();
    Ref<Runner> ref(other);
    auto h = other.StartRoutine(other.Outer());  // a nested routine is waiting, too
    // Runs no frame at all, so Outer and the nested Inner are both still at their first wait when
    // the object is destroyed.
    Frames(0);
    world.Destroy(other.gameObject());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(h.IsRunning());
    Frames(5);  // under the sanitizers this would catch a resumed or leaked frame
    EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectRunsToItsNextWaitThenEnds) {
    auto h = runner.StartRoutine(runner.StopsItself());
    EXPECT_EQ(runner.log, (std::vector<std::string>{"before", "still running"}));
    EXPECT_FALSE(h.IsRunning());
    runner.gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(runner.log.size(), 2u);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    auto h = runner.StartRoutine(runner.Throws());
    // The first frame resumes the routine and it throws; the exception must end up in the world's
    // log and not leave Run.
    Frames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(world.log().Contains("routine failure"));
}

TEST_F(RoutineTest, RoutinesResumeAfterUpdatesInStartOrder) {
    std::vector<std::string> order;
    struct Recorder : Behaviour {
        std::vector<std::string>* order;
        explicit Recorder(std::vector<std::string>* o) : order(o) {}
        void Update() override { order->push_back("update"); }
    };
    auto& rec = world.CreateObject("rec").AddComponent<Recorder>(&order);
    // As with any capturing coroutine lambda, this one has to outlive the routines made from it.
    // Both finish in the single frame below.
    auto r = [&](std::string tag) -> Routine {
        co_await NextFrame{};
        order.push_back(tag);
    };
    rec.StartRoutine(r("first"));
    rec.StartRoutine(r("second"));
    Frames(1);
    // The component's Update comes first although the routines were started before the frame, and
    // the routines follow in the order they were started.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "first", "second"}));
}

}  // namespace
