#pragma once
// Brings work from other threads (the ad SDK's callbacks) onto the main thread: a lock-guarded
// queue of actions, drained once per frame.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Routine.h"
#include "utils/Singleton.h"

namespace Quillomb::Utils {

/// The queue itself. Threads that may outlive the dispatcher keep a shared pointer to it; what
/// they enqueue after the dispatcher is gone is never run.
class DispatchQueue {
  public:
    using Action = std::function<Engine::Routine()>;
    /// Any thread.
    void Enqueue(Action action) {
        std::lock_guard<std::mutex> lock(mutex_);
        actions_.push_back(std::move(action));
    }
    /// Takes every queued action, in order.
    std::vector<Action> TakeAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Action> out;
        out.swap(actions_);
        return out;
    }

  private:
    std::mutex mutex_;
    std::vector<Action> actions_;
};

class MainThreadDispatcher : public Singleton<MainThreadDispatcher> {
  public:
    MainThreadDispatcher() = default;
    /// A copy gets a queue of its own.
    MainThreadDispatcher(const MainThreadDispatcher& other) : Singleton(other) {}

    /// Any thread: queues a routine to be started on the dispatcher in its next Update.
    void Enqueue(DispatchQueue::Action action) { queue_->Enqueue(std::move(action)); }
    /// Any thread: queues a plain action, wrapped into a routine that runs it once.
    void EnqueueCall(std::function<void()> action);
    /// The queue, for threads that must not touch the component itself.
    std::shared_ptr<DispatchQueue> SharedQueue() const { return queue_; }

  protected:
    void Update() override;

  private:
    std::shared_ptr<DispatchQueue> queue_ = std::make_shared<DispatchQueue>();
};

}  // namespace Quillomb::Utils
