#include "utils/MainThreadDispatcher.h"

namespace Quillomb::Utils {

namespace {
Engine::Routine RunOnce(std::function<void()> action) {
    action();
    co_return;
}

// Keeps the action, and with it a lambda's captures, alive in this frame while its routine runs.
Engine::Routine Hold(DispatchQueue::Action action) {
    co_await action();
}
}  // namespace

void MainThreadDispatcher::EnqueueCall(std::function<void()> action) {
    queue_->Enqueue([action = std::move(action)]() { return RunOnce(action); });
}

void MainThreadDispatcher::Update() {
    for (auto& action : queue_->TakeAll()) {
        if (!action) continue;
        world().Guard("MainThreadDispatcher action",
                      [&] { StartRoutine(Hold(std::move(action))); });
    }
}

}  // namespace Quillomb::Utils
