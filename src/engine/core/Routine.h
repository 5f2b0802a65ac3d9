#pragma once
// Timed routines: C++20 coroutines owned by a Behaviour.
//
//   Engine::Routine Blink() {
//       for (;;) {
//           co_await Engine::WaitForSeconds{0.5f};          // game seconds
//           co_await Engine::WaitForSecondsRealtime{0.1f};  // real seconds
//           co_await Engine::NextFrame{};
//           co_await Engine::WaitUntil{[this] { return ready; }};
//           co_await OtherRoutine();                        // runs nested, then continues
//       }
//   }
//   handle = StartRoutine(Blink());
//
// Semantics:
//  - StartRoutine runs the routine at once until its first wait.
//  - Every wait suspends until at least the next frame, even a wait of 0 seconds.
//  - Waiting routines are resumed in the frame's routine phase (after the Updates), in the order
//    they were started. A wait of s game seconds counts the deltaTime of the frames after it was
//    entered and ends in the first frame where that sum reaches s; at time scale 0 it does not
//    advance. Real-second waits count real frame time and ignore the time scale.
//  - A nested routine that finishes lets its caller continue in the same frame.
//  - StopRoutine / StopAllRoutines end routines; deactivating or destroying the owner's object,
//    or destroying the owner, ends all of its routines. A routine that stops itself (directly or
//    by deactivating its own object) runs on to its next wait and is then ended.
//  - Disabling the owner component (enabled = false) does not end its routines.
//  - An exception escaping a routine is logged as an error and ends that routine.
//  - A lambda coroutine reads its captures through the lambda object: that object must outlive
//    the routine. Prefer member functions, or pass what the routine needs as parameters (they
//    are copied into the routine's frame).

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Behaviour;
class Log;
class Time;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double remaining = 0;  // seconds still to wait, for the two second kinds
    std::function<bool()> until;
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;   // a nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    /// Hands the coroutine frame to the caller (the scheduler).
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it nested: it starts at once, and the caller continues after it
    // has finished.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle caller);
    void await_resume();

  private:
    Handle h_;
};

/// Waits `seconds` game seconds (scaled by the time scale; frozen at time scale 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::GameSeconds, static_cast<double>(seconds), {}};
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` real seconds, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::RealSeconds, static_cast<double>(seconds), {}};
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::NextFrame, 0, {}};
    }
    void await_resume() const noexcept {}
};

/// Waits until `predicate` returns true; checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitState{WaitKind::Until, 0, predicate};
    }
    void await_resume() const noexcept {}
};

/// Waits while `predicate` returns true.
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto p = predicate;
        h.promise().wait = WaitState{WaitKind::Until, 0, [p] { return !p(); }};
    }
    void await_resume() const noexcept {}
};

namespace detail {
struct RoutineEntry {
    Routine::Handle top;
    Behaviour* owner = nullptr;
    int suspendedFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};
}  // namespace detail

/// Refers to one started routine; empty if it could not be started.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const {
        auto e = entry_.lock();
        return e && !e->finished && !e->stopped;
    }
    explicit operator bool() const { return !entry_.expired(); }
    const std::weak_ptr<detail::RoutineEntry>& Entry() const { return entry_; }

  private:
    std::weak_ptr<detail::RoutineEntry> entry_;
};

/// Drives every routine of a World. Behaviours reach it through StartRoutine.
class RoutineScheduler {
  public:
    RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour* owner);
    /// The frame's routine phase: resumes every routine whose wait is over, except those
    /// owned by objects of the scene `heldScene` (0: none), a scene being built.
    void Tick(int heldScene = 0);
    /// Number of routines that have neither finished nor been stopped.
    std::size_t ActiveCount() const;

  private:
    void Resume(detail::RoutineEntry& e);
    void End(detail::RoutineEntry& e);
    bool Due(Routine::Handle leaf, const detail::RoutineEntry& e);

    const Time& time_;
    Log& log_;
    std::vector<std::shared_ptr<detail::RoutineEntry>> entries_;
};

}  // namespace Engine
