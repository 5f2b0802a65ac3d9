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

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) : UIEvent() {}
    UIEvent& operator=(const UIEvent&) {
        entries_.reset();
        return *this;
    }
    UIEvent(UIEvent&&) noexcept = default;
    UIEvent& operator=(UIEvent&&) noexcept = default;

    /// Adds a run-time listener; the token removes it again.
    EventToken AddListener(Listener listener) {
        detail::HandlerKey key;
        key.token = detail::NextEventToken();
        Push(key, std::move(listener), false);
        return EventToken{key.token};
    }
    /// Adds `object->fn(args...)` as a run-time listener; removed by RemoveListener(object, fn).
    /// `object` must outlive the listener (remove it in OnDisable/OnDestroy).
    template <class T, class R>
    void AddListener(T* object, R (T::*fn)(Args...)) {
        Push(
            KeyOf(object, fn), [object, fn](Args... args) { (object->*fn)(args...); }, false);
    }
    /// Removes the last run-time listener added with this token; unknown tokens are ignored.
    void RemoveListener(EventToken token) {
        detail::HandlerKey key;
        key.token = token.id;
        Erase(key);
    }
    /// Removes the last run-time listener (object, fn); absent ones are ignored.
    template <class T, class R>
    void RemoveListener(T* object, R (T::*fn)(Args...)) {
        Erase(KeyOf(object, fn));
    }
    /// Removes every run-time listener; persistent listeners stay.
    void RemoveAllListeners() {
        if (!entries_) return;
        auto next = std::make_shared<Entries>();
        for (const auto& e : *entries_)
            if (e.persistent) next->push_back(e);
        entries_ = std::move(next);
    }
    /// Adds a persistent listener (the scene builder's wiring). It cannot be removed.
    void AddPersistentListener(Listener listener) {
        Push(detail::HandlerKey{}, std::move(listener), true);
    }

    /// Calls the persistent listeners, then the run-time ones, from a snapshot.
    void Invoke(Args... args) const {
        if (!entries_ || entries_->empty()) return;
        std::shared_ptr<const Entries> snapshot = entries_;
        for (const auto& e : *snapshot)
            if (e.persistent) e.listener(args...);
        for (const auto& e : *snapshot)
            if (!e.persistent) e.listener(args...);
    }

    std::size_t PersistentCount() const { return Count(true); }
    std::size_t RuntimeCount() const { return Count(false); }

  private:
    struct Entry {
        detail::HandlerKey key;
        Listener listener;
        bool persistent;
    };
    using Entries = std::vector<Entry>;

    template <class T, class F>
    static detail::HandlerKey KeyOf(T* object, F fn) {
        static_assert(sizeof(F) <= sizeof(detail::HandlerKey::fn));
        detail::HandlerKey key;
        key.object = object;
        key.type = typeid(F);
        std::memcpy(key.fn, &fn, sizeof(F));
        return key;
    }
    std::size_t Count(bool persistent) const {
        std::size_t n = 0;
        if (entries_)
            for (const auto& e : *entries_)
                n += e.persistent == persistent ? 1 : 0;
        return n;
    }
    void Push(const detail::HandlerKey& key, Listener listener, bool persistent) {
        auto next = entries_ ? std::make_shared<Entries>(*entries_) : std::make_shared<Entries>();
        next->push_back(Entry{key, std::move(listener), persistent});
        entries_ = std::move(next);
    }
    void Erase(const detail::HandlerKey& key) {
        if (!entries_) return;
        for (auto i = entries_->size(); i-- > 0;) {
            const Entry& e = (*entries_)[i];
            if (!e.persistent && e.key == key) {
                auto next = std::make_shared<Entries>(*entries_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                entries_ = std::move(next);
                return;
            }
        }
    }

    // Copy-on-write: an invocation holds the list it started with.
    std::shared_ptr<const Entries> entries_;
};

}  // namespace Engine
