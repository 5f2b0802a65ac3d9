#pragma once
// Components and their lifecycle.
//
// Lifecycle contract (tested in tests/engine/LifecycleTest.cpp):
//  - Awake: once, when the component exists on an object that is active in the hierarchy (at
//    once when added to such an object, else when the object first becomes active). Runs even
//    while the component is disabled.
//  - OnEnable: every time the component becomes enabled while its object is active in the
//    hierarchy (right after Awake the first time). OnDisable: the reverse, every time.
//  - Start: once, in the first frame's start phase after the component was first enabled and
//    active; that is, after every Awake of that frame and before the component's first Update.
//  - Update / LateUpdate: every frame while enabled and active, once Start has run. Components
//    added during a frame get their first Update in the next frame.
//  - OnDestroy: when the component or its object is destroyed, right after its OnDisable, if
//    Awake ran; parents before children, components in the order they were added.
//    The component's handles test false from the moment of the Destroy call; its memory is
//    released at the end of the frame.
//  - OnApplicationQuit: when the application quits, on every awoken component.
//  - OnTriggerEnter / OnTriggerExit: contacts of trigger volumes, delivered after the physics
//    step. OnBecameVisible / OnBecameInvisible: from the renderer.
// One frame runs, in order: advance time, input, physics step and trigger callbacks, pending
// Starts, Updates, due routines, tweens, LateUpdates, the destroy queue, scene loads, render.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;
class Collider;
class CloneMap;

class Component : public Object {
  public:
    Component() = default;
    /// Copies made by Instantiate keep `enabled` and nothing of the engine's bookkeeping.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable run at once when this changes
    /// whether the component is live.
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update and LateUpdate tell the World that this component has none, so that the
    // frame stops calling it; an override must not call them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  public:
    // Callbacks raised by engine services; public so that services outside core can call them.
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    /// Called on each copy made by Instantiate, after the whole tree was copied: remap handles
    /// that pointed into the template's tree with map.Remap(field).
    virtual void OnCloned(const CloneMap& /*map*/) {}

  private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // the last callback was OnEnable
    bool startQueued_ = false;
    bool noUpdate_ = false, noLateUpdate_ = false;  // the base callback ran: none to call
    std::uint32_t bucket_ = 0;                      // the World's list of this exact type
    std::uint64_t serial_ = 0;                      // creation order among live components
    using Cloner = Component* (*)(const Component&);
    Cloner cloner_ = nullptr;
};

/// A component that can run timed routines.
class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override;

    /// Starts `routine` and runs it to its first wait. Refused (logged, empty handle) when the
    /// object is not active in the hierarchy or the component was destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
};

}  // namespace Engine
