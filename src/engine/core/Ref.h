#pragma once
// Liveness of engine objects and the weak handles that refer to them.
//
// Every GameObject and Component owns a small shared liveness block. Destroying the object
// clears the block at once, so every Ref<T> to it tests false from that moment on, even though
// the object's memory is released only at the end of the frame. A Ref is looked up on each use:
// never keep the raw pointer it yields across frames or across a routine's wait.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace Engine {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

/// Base of everything that can be destroyed: game objects and components.
class Object {
  public:
    Object() : life_(std::make_shared<detail::Life>()) {}
    Object(const Object&) : Object() {}  // a copy is a new object with its own liveness
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// False once the object was destroyed (immediately, not at the end of the frame).
    bool IsAlive() const { return alive_; }
    const std::shared_ptr<detail::Life>& LifeBlock() const { return life_; }

  protected:
    void MarkDestroyed() {
        life_->alive = false;
        alive_ = false;
    }

  private:
    std::shared_ptr<detail::Life> life_;
    // The life block's flag, kept beside the object too: a frame asks thousands of objects
    // whether they live, and the block is an allocation of its own.
    bool alive_ = true;
};

/// A weak handle to an engine object (a GameObject, a Component of type T, or a Transform).
/// Tests false when empty or when its target has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {  // NOLINT: implicit by design, like a pointer
        if (target) life_ = target->LifeBlock();
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.RawLife()), ptr_(other.RawPointer()) {}  // NOLINT

    /// The target, or nullptr when it is absent or destroyed. Transient: do not store.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Identity comparison (two handles to one object are equal even after its destruction).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(ptr_) == static_cast<const void*>(o.RawPointer());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    /// For casts and remapping; transient.
    T* RawPointer() const { return ptr_; }
    const std::shared_ptr<detail::Life>& RawLife() const { return life_; }

    /// A handle of a derived type when the target is one, else an empty handle.
    template <class U>
    Ref<U> As() const {
        if (auto* p = dynamic_cast<U*>(get())) return Ref<U>(p);
        return {};
    }

  private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& r) const {
        return std::hash<const void*>()(r.RawPointer());
    }
};
