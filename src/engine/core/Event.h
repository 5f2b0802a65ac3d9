#pragma once
// Multicast events with C# delegate semantics.
//
//  - Handlers run in the order they were added; the same handler may be added twice.
//  - Raising calls a snapshot of the handler list taken when the raising starts: a handler
//    removed during the raising still runs in that raising, a handler added during it runs
//    only from the next raising on.
//  - Removal is by identity: (object, member function) for member handlers, or the token that
//    adding a callable returned. Removing takes off the last matching entry, as C# does.
//  - Raising an event without handlers does nothing ("raised only when it has subscribers").
//  - Copying an event yields an event without handlers: copies of a component or record never
//    share subscribers with their source.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

/// Identifies one handler added as a callable; returned by Event::Add.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken, EventToken) = default;
};

namespace detail {
/// Identity of a member-function handler: the object, the member function's bytes and type.
struct HandlerKey {
    const void* object = nullptr;
    std::type_index type = typeid(void);
    unsigned char fn[2 * sizeof(void*)] = {};
    std::uint64_t token = 0;

    bool operator==(const HandlerKey& o) const {
        return object == o.object && type == o.type && token == o.token &&
               std::memcmp(fn, o.fn, sizeof fn) == 0;
    }
};
std::uint64_t NextEventToken();
}  // namespace detail

template <class... Args>
class Event {
    struct Entry;

  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) {
        Clear();
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    /// Adds a callable; keep the token to remove it again.
    EventToken Add(Handler handler) {
        detail::HandlerKey key;
        key.token = detail::NextEventToken();
        Push(key, std::move(handler));
        return EventToken{key.token};
    }

    /// Adds `object->fn(args...)`; removed again by Remove(object, fn).
    template <class T, class R>
    void Add(T* object, R (T::*fn)(Args...)) {
        Push(KeyOf(object, fn), [object, fn](Args... args) { (object->*fn)(args...); });
    }

    /// Removes the handler added with this token; unknown tokens are ignored.
    void Remove(EventToken token) {
        detail::HandlerKey key;
        key.token = token.id;
        Erase(key);
    }

    template <class T, class R>
    void Remove(T* object, R (T::*fn)(Args...)) {
        Erase(KeyOf(object, fn));
    }

    /// Calls every handler present when the raising starts, in order.
    void Raise(Args... args) const {
        if (!entries_ || entries_->empty()) return;
        std::shared_ptr<const Entries> snapshot = entries_;
        for (const auto& e : *snapshot)
            e.handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    /// The handlers as they are now; raising the snapshot later calls exactly these.
    class Snapshot {
      public:
        void Raise(Args... args) const {
            if (entries_)
                for (const auto& e : *entries_)
                    e.handler(args...);
        }

      private:
        friend class Event;
        explicit Snapshot(std::shared_ptr<const std::vector<Entry>> e) : entries_(std::move(e)) {}
        std::shared_ptr<const std::vector<Entry>> entries_;
    };
    Snapshot TakeSnapshot() const { return Snapshot(entries_); }

    bool HasSubscribers() const { return entries_ && !entries_->empty(); }
    explicit operator bool() const { return HasSubscribers(); }
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }
    void Clear() { entries_.reset(); }

  private:
    struct Entry {
        detail::HandlerKey key;
        Handler handler;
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

    void Push(const detail::HandlerKey& key, Handler handler) {
        auto next = entries_ ? std::make_shared<Entries>(*entries_) : std::make_shared<Entries>();
        next->push_back(Entry{key, std::move(handler)});
        entries_ = std::move(next);
    }

    void Erase(const detail::HandlerKey& key) {
        if (!entries_) return;
        for (auto i = entries_->size(); i-- > 0;) {
            if ((*entries_)[i].key == key) {
                auto next = std::make_shared<Entries>(*entries_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                entries_ = std::move(next);
                return;
            }
        }
    }

    // Copy-on-write: a raising holds its own reference to the list it started with.
    std::shared_ptr<const Entries> entries_;
};

}  // namespace Engine
