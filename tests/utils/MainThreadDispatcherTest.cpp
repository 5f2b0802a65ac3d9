/*
 * Checks that work queued from other threads runs on the thread that steps the world, once each
 * and in each sender's order, and that the queue may outlive its dispatcher.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "utils/MainThreadDispatcher.h"

namespace {

using Quillomb::Utils::MainThreadDispatcher;

TEST(MainThreadDispatcher, ConcurrentEnqueuesRunOnceEachOnTheMainThreadInOrderPerThread) {
    Engine::World world;
    auto& dispatcher = world.CreateObject("dispatcher").AddComponent<MainThreadDispatcher>();
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 8, kPerThread = 500;
    // One list per thread, made before any thread starts, so the outer vector never grows while
    // calls are writing to it.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    // Holds the threads back until all eight exist, so that their calls can overlap.
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                dispatcher.EnqueueCall([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);  // main thread only: no lock needed
                });
        });
    go = true;
    // Frames run while the threads are still enqueueing.
    for (int frame = 0; frame < 50; ++frame)
        world.Step(0.016);
    for (auto& th : threads)
        th.join();
    // After the joins nothing new can arrive; these frames run whatever is still queued, so each
    // list must hold exactly 0 to 499. Order between threads isn't checked.
    world.Run(2, 0.016);
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}

TEST(MainThreadDispatcher, QueuedRoutinesRunOverFramesAndTheQueueOutlivesTheDispatcher) {
    Engine::World world;
    auto& dispatcher = world.CreateObject("dispatcher").AddComponent<MainThreadDispatcher>();
    int steps = 0;
    dispatcher.Enqueue([&]() -> Engine::Routine {
        ++steps;
        co_await Engine::NextFrame{};
        ++steps;
    });
    world.Step(0.1);
    // The first frame runs the routine up to its await, the next one the rest.
    EXPECT_EQ(steps, 1);
    world.Step(0.1);
    EXPECT_EQ(steps, 2);
    auto queue = dispatcher.SharedQueue();
    world.Destroy(dispatcher.gameObject());
    world.Step(0.1);
    queue->Enqueue([&]() -> Engine::Routine {  // nobody drains it any more: never runs
        ++steps;
        // Makes the lambda a coroutine, as a Routine needs, though it never waits.
        co_return;
    });
    world.Step(0.1);
    EXPECT_EQ(steps, 2);
}

}  // namespace
