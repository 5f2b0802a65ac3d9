#pragma once
// The World: one engine context. It owns every object and component, the clocks, the log, the
// random generator, the routines, the scenes and every engine service. A test builds a fresh one;
// the game builds one for the whole run. Nothing of the engine lives outside a World.
//
// Frame order of Step(): advance time; Input hooks; Physics hooks (step and trigger callbacks);
// pending Starts; Updates; due routines; Tween hooks; LateUpdates; delayed destroys; the
// destroy queue; scene loads (a scene activated here gets its objects' Starts at once: it is
// drawn and takes input before the next frame's phases); Render hooks.
// While a scene registered in steps is being built (SceneManager::building(), one step at the
// end of each frame), the frames between its steps run without Physics hooks, pending Starts,
// the new scene's routines and Tween hooks: the half-built scene neither starts nor moves,
// while what had started before (the objects that survive loads: a loading screen) goes on
// updating and is drawn.
//
// Structural changes during a frame are defined: objects and components created during a phase
// take part from their next phase (Start before first Update); destroyed ones stop taking part
// at once and are released at the end of the frame; a scene load requested during a frame
// happens at its end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

namespace Engine {

/// Phases of a frame that services hook into.
enum class FramePhase { Input, Physics, Tweens, Render };

/// Maps objects and components of a copied tree to their copies (see Component::OnCloned).
class CloneMap {
  public:
    /// Points `ref` at the copy of its target when the target was part of the copied tree.
    template <class T>
    void Remap(Ref<T>& ref) const {
        const void* key;
        if constexpr (std::is_same_v<T, Transform>)
            key = ref.RawPointer() ? &ref.RawPointer()->gameObject() : nullptr;
        else
            key = static_cast<const Object*>(ref.RawPointer());
        auto it = map_.find(key);
        if (it == map_.end()) return;
        Object* mapped = it->second;
        if constexpr (std::is_same_v<T, Transform>)
            ref = &static_cast<GameObject*>(mapped)->transform();
        else
            ref = dynamic_cast<T*>(mapped);
    }
    void Add(const Object* original, Object* copy) { map_[original] = copy; }

  private:
    std::unordered_map<const void*, Object*> map_;
};

class World {
  public:
    explicit World(std::uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The most recently created World that still exists, or nullptr. For the statics the game
    /// keeps (singletons); engine code passes its World explicitly.
    static World* Current();
    /// Registers a function run whenever a World ends (resets a static of game code).
    static void AddStaticReset(std::function<void()> reset);

    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    // Objects.
    /// A new, active object in the active scene (or under `parent`, in the parent's scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// A new template root: never active, updated or found; copied by Instantiate and pools.
    /// Children created under it are part of the template.
    GameObject& CreateTemplate(std::string name);
    /// A deep copy of `original` and its children named "<name>(Clone)"; its components get
    /// Awake/OnEnable at once when the copy is active.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    /// Destroys the object and its children: OnDisable and OnDestroy run now, handles test false
    /// now, memory is released at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys the object after `delay` game seconds.
    void Destroy(GameObject& object, float delay);
    /// Moves a root object and its children into the set of objects that survive scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Finding. Templates and destroyed objects are never found. The World keeps its components
    // in one list per exact type, so finding costs the number of components of matching types,
    // not a scan of every component.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const TypeQuery& q = QueryOf(typeid(T), &CastTo<T>);
        T* best = nullptr;
        std::uint64_t bestSerial = 0;
        for (const TypeMatch& m : q.matches)
            for (Component* c : buckets_[m.bucket].items) {
                if (best && c->serial_ > bestSerial) break;
                if (!Findable(*c, includeInactive)) continue;
                best = Apply<T>(c, m.offset);
                bestSerial = c->serial_;
                break;
            }
        return best;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        const TypeQuery& q = QueryOf(typeid(T), &CastTo<T>);
        if (q.matches.size() == 1) {
            const TypeMatch& m = q.matches.front();
            for (Component* c : buckets_[m.bucket].items)
                if (Findable(*c, includeInactive)) out.push_back(Apply<T>(c, m.offset));
            return out;
        }
        // Several types derive from T: back into creation order.
        std::vector<std::pair<std::uint64_t, T*>> found;
        for (const TypeMatch& m : q.matches)
            for (Component* c : buckets_[m.bucket].items)
                if (Findable(*c, includeInactive))
                    found.emplace_back(c->serial_, Apply<T>(c, m.offset));
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        out.reserve(found.size());
        for (auto& f : found)
            out.push_back(f.second);
        return out;
    }
    /// The first active object with this tag, or nullptr. Transient.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// The first active object with this name, or nullptr. Transient.
    GameObject* Find(std::string_view name) const;
    std::size_t ObjectCount() const;

    // The frame.
    /// Runs one frame that lasted `realSeconds` (fixed in tests and the headless runner, the
    /// wall clock in the window).
    void Step(double realSeconds);
    /// Runs `frames` frames of `realSeconds` each.
    void Run(int frames, double realSeconds) {
        for (int i = 0; i < frames; ++i)
            Step(realSeconds);
    }
    bool inFrame() const { return inFrame_; }
    /// Raises OnApplicationQuit on every awoken component, then `Quitting`; sets quitRequested.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    Event<> Quitting;

    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    /// The World's one instance of service S, created on first use from (World&), (Log&) or ().
    template <class S>
    S& Service() {
        auto it = serviceIndex_.find(typeid(S));
        if (it != serviceIndex_.end()) return *static_cast<S*>(services_[it->second].get());
        S* s;
        if constexpr (std::is_constructible_v<S, World&>)
            s = new S(*this);
        else if constexpr (std::is_constructible_v<S, Log&>)
            s = new S(log_);
        else
            s = new S();
        services_.emplace_back(s, [](void* p) { delete static_cast<S*>(p); });
        serviceIndex_[typeid(S)] = services_.size() - 1;
        return *s;
    }
    /// Installs the World's instance of S built from `args` (for services that need settings of
    /// their own, such as the data folder given on the command line). Call it before anything
    /// uses S: an instance already in use is kept and the call is logged as an error.
    template <class S, class... Args>
    S& EmplaceService(Args&&... args) {
        if (HasService<S>()) {
            log_.Error("EmplaceService: the service is already in use; keeping it");
            return Service<S>();
        }
        S* s = new S(std::forward<Args>(args)...);
        services_.emplace_back(s, [](void* p) { delete static_cast<S*>(p); });
        serviceIndex_[typeid(S)] = services_.size() - 1;
        return *s;
    }
    template <class S>
    bool HasService() const {
        return serviceIndex_.count(typeid(S)) != 0;
    }

    // Used by GameObject, Component and services.
    void RefreshHierarchy(GameObject& object);
    void RefreshComponent(Component& component);
    void RegisterComponent(Component& component);
    /// Calls `fn` on the component, logging instead of letting an exception escape.
    void Invoke(Component& component, void (Component::*fn)(), const char* what);
    template <class F>
    void Guard(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            log_.Error(std::string("Exception in ") + what + ": " + e.what());
        } catch (...) {
            log_.Error(std::string("Exception in ") + what);
        }
    }
    /// A new value of the World's transform change counter (see Transform::revision).
    std::uint64_t NextTransformRevision() { return ++transformRevision_; }
    /// Grows whenever an object's layer changes (GameObject::layer).
    std::uint64_t layerChanges() const { return layerChanges_; }
    void LayerChanged() { ++layerChanges_; }
    /// The watched transforms (Transform::AddWatch) changed since the last call, each once, and
    /// empties the list. Transient pointers; their children changed with them.
    std::vector<Transform*> TakeMovedTransforms();
    /// The same into `out` (its old contents dropped), keeping both lists' memory for reuse.
    void TakeMovedTransforms(std::vector<Transform*>& out);
    void ListMoved(Transform& t) { moved_.push_back(&t); }
    /// The same for the spatial watches (Transform::AddSpatialWatch): the changed transforms
    /// with spatial watchers at or below them, each once, into `out`, and empties the list.
    void TakeSpatiallyMoved(std::vector<Transform*>& out);
    void ListSpatiallyMoved(Transform& t) { spatialMoved_.push_back(&t); }
    /// Every live, non-template component in creation order. Transient.
    const std::vector<Component*>& AllComponents() const { return components_; }
    /// Keeps the tag index up to date; called by Tag when an object's tag changes.
    void TagChanged(GameObject& object, const std::string& oldTag);

  private:
    friend class SceneManager;
    // Components of one exact type, in creation order; destroyed ones leave at the end of the
    // frame.
    struct Bucket {
        std::vector<Component*> items;
        bool dirty = false;
    };
    // A bucket whose type derives from a queried type, and the pointer offset from Component
    // to that type (one layout per exact type).
    struct TypeMatch {
        std::uint32_t bucket;
        std::ptrdiff_t offset;
    };
    struct TypeQuery {
        std::vector<TypeMatch> matches;
        std::vector<std::uint32_t> unresolved;  // buckets that were empty when last looked at
        std::size_t seen = 0;                   // buckets looked at so far
    };
    using Caster = const void* (*)(const Component*);
    template <class T>
    static const void* CastTo(const Component* c) {
        return dynamic_cast<const T*>(c);
    }
    template <class T>
    static T* Apply(Component* c, std::ptrdiff_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    const TypeQuery& QueryOf(std::type_index type, Caster cast) const;

    GameObject& NewObject(std::string name, Transform* parent, bool isTemplate);
    GameObject& InstantiateAt(const GameObject& original, Transform* parent,
                              const Vector3* position, const Quaternion* rotation);
    GameObject& CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                          std::vector<Component*>& clones);
    void Teardown(Component& c);
    void RunHooks(FramePhase phase);
    void RunStarts();
    void RunUpdates(bool late);
    void ProcessDelayedDestroys();
    void FlushDestroyed();
    void DestroyAllForSceneChange();
    bool Findable(const Component& c, bool includeInactive) const;

    Log log_;
    Time time_;
    Random random_;
    RoutineScheduler routines_;
    SceneManager scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Bucket> buckets_;
    std::unordered_map<std::type_index, std::uint32_t> bucketIndex_;
    mutable std::unordered_map<std::type_index, TypeQuery> queries_;
    // Components that may have an Update / LateUpdate, in creation order.
    std::vector<Component*> updaters_, lateUpdaters_;
    bool updatersDirty_ = false, lateUpdatersDirty_ = false;
    std::uint64_t nextSerial_ = 1;
    // Objects by tag ("Untagged" is not indexed), in creation order.
    std::unordered_map<std::string, std::vector<GameObject*>> tags_;
    std::vector<Ref<Component>> pendingStarts_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double remaining;
    };
    std::vector<DelayedDestroy> delayed_;
    bool destroyPending_ = false;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;

    std::vector<std::unique_ptr<void, void (*)(void*)>> services_;
    std::unordered_map<std::type_index, std::size_t> serviceIndex_;

    std::uint64_t transformRevision_ = 0;
    std::vector<Transform*> spatialMoved_;
    std::uint64_t layerChanges_ = 0;
    std::vector<Transform*> moved_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    World* previous_ = nullptr;
};

}  // namespace Engine
