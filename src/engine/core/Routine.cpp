/*
 * Runs coroutines across frames and ends them. Start takes the coroutine frame out of a Routine,
 * files an entry for it and runs it to its first wait. Tick then asks Due about the innermost
 * nested routine, where the current wait is kept, and hands ready entries to Resume. A routine
 * stopped while it runs is only marked, and Resume destroys it once control is back. Finished
 * entries stay listed until Tick erases them.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {
// A wait shorter than this counts as over; frame times summed in float fall short by a hair.
constexpr double kWaitEpsilon = 1e-5;

Routine::Handle LeafOf(Routine::Handle h) {
    while (h.promise().child)
        h = h.promise().child;
    return h;
}
}  // namespace

// Both frames are linked before the resume, so LeafOf can reach a nested routine that stops at a
// wait.
bool Routine::await_suspend(Handle caller) {
    caller.promise().child = h_;
    h_.promise().parent = caller;
    h_.resume();
    if (h_.done()) {
        caller.promise().child = {};
        return false;  // finished without waiting: the caller goes straight on
    }
    return true;
}

// An error kept in the nested frame is thrown again inside the caller, which may catch it;
// otherwise it climbs level by level to the top routine, where Resume logs it.
void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->top) {
            e->top.destroy();
            e->top = {};
        }
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto entry = std::make_shared<detail::RoutineEntry>();
    entry->top = routine.Release();
    entry->owner = owner;
    if (!entry->top) return {};
    entries_.push_back(entry);
    Resume(*entry);
    return RoutineHandle(entry);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto e = handle.Entry().lock()) {
        e->stopped = true;
        // A coroutine may only be destroyed while it is suspended, so a running one is left to
        // Resume.
        if (!e->running) End(*e);
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto& e = *entries_[i];
        if (e.owner == owner && !e.finished) {
            e.stopped = true;
            if (!e.running) End(e);
        }
    }
}

std::size_t RoutineScheduler::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](auto& e) { return !e->finished && !e->stopped; }));
}

bool RoutineScheduler::Due(Routine::Handle leaf, const detail::RoutineEntry& e) {
    if (time_.frameCount() <= e.suspendedFrame) return false;
    WaitState& w = leaf.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            // Asking counts the wait down, so Due must run once a frame for a routine: 0.5 s at
            // 0.25 s a frame is over on the second call.
            w.remaining -= static_cast<double>(time_.deltaTime());
            return w.remaining <= kWaitEpsilon;
        case WaitKind::RealSeconds:
            w.remaining -= time_.realDeltaTime();
            return w.remaining <= kWaitEpsilon;
        case WaitKind::Until:
            return !w.until || w.until();
    }
    return true;
}

void RoutineScheduler::Resume(detail::RoutineEntry& e) {
    e.running = true;
    Routine::Handle leaf = LeafOf(e.top);
    leaf.promise().wait = WaitState{};
    leaf.resume();
    // A nested routine that finished hands control back to its caller in the same frame.
    while (leaf.done() && leaf != e.top && !e.stopped) {
        Routine::Handle caller = leaf.promise().parent;
        caller.promise().child = {};
        // Moved up before the resume, because the finished routine's frame can be destroyed while
        // its caller runs on.
        leaf = caller;
        caller.resume();
    }
    e.running = false;
    if (e.stopped || e.top.done()) {
        if (!e.stopped && e.top.promise().error) {
            try {
                std::rethrow_exception(e.top.promise().error);
            } catch (const std::exception& ex) {
                log_.Error(std::string("Exception in routine: ") + ex.what());
            } catch (...) {
                log_.Error("Exception in routine");
            }
        }
        End(e);
        return;
    }
    e.suspendedFrame = time_.frameCount();
}

void RoutineScheduler::End(detail::RoutineEntry& e) {
    e.finished = true;
    if (e.top) {
        Routine::Handle h = e.top;
        // Cleared before the destroy, so a destructor in the frame that stops this routine again
        // finds nothing to destroy twice.
        e.top = {};
        h.destroy();  // destroys nested routines through the frames that own them
    }
}

void RoutineScheduler::Tick(int heldScene) {
    const std::size_t count = entries_.size();  // routines started during the tick wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        // An own reference, since a resumed routine may start others and make the vector
        // reallocate.
        std::shared_ptr<detail::RoutineEntry> e = entries_[i];
        if (e->finished || e->stopped || e->running || !e->top) continue;
        if (heldScene != 0 && e->owner && e->owner->gameObject().sceneHandle() == heldScene)
            continue;
        if (Due(LeafOf(e->top), *e)) Resume(*e);
    }
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
}

}  // namespace Engine
