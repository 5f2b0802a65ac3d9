#pragma once
// The listener list of a UI control (a button's onClick, a slider's onValueChanged, ...).
//
// Two kinds of listener:
//  - persistent listeners, wired by the scene builder (AddPersistentListener); they stand for
//    what an editor stores with the scene and are never removed by RemoveAllListeners;
//  - run-time listeners (AddListener), removable one by one (by token, or by object and member
//    function) and all at once (RemoveAllListeners).
// Invoke calls the persistent listeners, then the run-time ones, each in the order added, from a
// snapshot taken when the invocation starts: listeners added or removed by a listener take effect
// from the next invocation. Invoking without listeners does nothing.
// A copy of a UIEvent has no listeners (a copied control is wired again by whoever copies it).
// Both lists are engine Events, with their ordering and removal rules.

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Event.h"

namespace Engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    /// Adds a run-time listener; the token removes it again.
    EventToken AddListener(Listener listener) { return runtime_.Add(std::move(listener)); }
    /// Adds `object->fn(args...)` as a run-time listener; removed by RemoveListener(object, fn).
    /// `object` must outlive the listener (remove it in OnDisable/OnDestroy).
    template <class T, class R>
    void AddListener(T* object, R (T::*fn)(Args...)) {
        runtime_.Add(object, fn);
    }
    /// Removes the last run-time listener added with this token; unknown tokens are ignored.
    void RemoveListener(EventToken token) { runtime_.Remove(token); }
    /// Removes the last run-time listener (object, fn); absent ones are ignored.
    template <class T, class R>
    void RemoveListener(T* object, R (T::*fn)(Args...)) {
        runtime_.Remove(object, fn);
    }
    /// Removes every run-time listener; persistent listeners stay.
    void RemoveAllListeners() { runtime_.Clear(); }
    /// Adds a persistent listener (the scene builder's wiring). It cannot be removed.
    void AddPersistentListener(Listener listener) { persistent_.Add(std::move(listener)); }

    /// Calls the persistent listeners, then the run-time ones, from a snapshot of both.
    void Invoke(Args... args) const {
        auto persistent = persistent_.TakeSnapshot();
        auto runtime = runtime_.TakeSnapshot();
        persistent.Raise(args...);
        runtime.Raise(args...);
    }

    std::size_t PersistentCount() const { return persistent_.Count(); }
    std::size_t RuntimeCount() const { return runtime_.Count(); }

  private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};

}  // namespace Engine
