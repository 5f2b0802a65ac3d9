#pragma once
// Invoking events and callbacks that may have no subscribers.

#include <functional>
#include <type_traits>

#include "engine/core/Event.h"

class SafetyAction {
  public:
    SafetyAction() = delete;

    /// Raises the event with the arguments if it has subscribers; else does nothing.
    static void SafeInvoke(const Engine::Event<>& e) {
        if (e.HasSubscribers()) e.Raise();
    }
    template <class A>
    static void SafeInvoke(const Engine::Event<A>& e, std::type_identity_t<A> a) {
        if (e.HasSubscribers()) e.Raise(a);
    }
    template <class A, class B>
    static void SafeInvoke(const Engine::Event<A, B>& e, std::type_identity_t<A> a,
                           std::type_identity_t<B> b) {
        if (e.HasSubscribers()) e.Raise(a, b);
    }

    /// Calls the callback with the arguments if it is set; else does nothing.
    static void SafeInvoke(const std::function<void()>& f) {
        if (f) f();
    }
    template <class A>
    static void SafeInvoke(const std::function<void(A)>& f, std::type_identity_t<A> a) {
        if (f) f(a);
    }
    template <class A, class B>
    static void SafeInvoke(const std::function<void(A, B)>& f, std::type_identity_t<A> a,
                           std::type_identity_t<B> b) {
        if (f) f(a, b);
    }
};
