/*
 * Owns the game objects, calls the lifecycle callbacks of their components and runs the frame.
 * Activation flows through RefreshHierarchy into RefreshComponent, which wakes and enables a
 * component and queues its Start for RunStarts; the update passes then call it once it has
 * started. Destruction has two steps: Destroy marks things dead and runs their callbacks at once,
 * while FlushDestroyed later purges the raw pointer lists and frees the memory. Loops that call
 * into components therefore work on copies or indices and test IsAlive again. Step fixes the order
 * of it all within a frame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <typeinfo>

namespace Engine {

namespace {
World* g_current = nullptr;

// A function-local static is built on first use, so a reset can be registered while other globals
// are still being initialised.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

// previous_ takes the old g_current before the body replaces it, so worlds can nest: ending the
// inner one makes the outer one current again.
World::World(std::uint32_t seed)
    : random_(seed), routines_(time_, log_), scenes_(*this), previous_(g_current) {
    g_current = this;
}

World::~World() {
    // Everything is torn down with its callbacks while the services still exist.
    // OnDestroy handlers may create objects; repeat until nothing is left.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        // Roots are enough, as Destroy takes the whole subtree. The size is read again on each
        // turn because OnDestroy may append objects.
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->IsAlive() && !objects_[i]->transform().parent()) Destroy(*objects_[i]);
        // Forces the flush even if this pass destroyed nothing new.
        destroyPending_ = true;
        FlushDestroyed();
    }
    // Objects still left after eight passes go here without callbacks, before the services do.
    objects_.clear();
    while (!services_.empty())
        services_.pop_back();  // newest first
    serviceIndex_.clear();
    for (auto& reset : StaticResets())
        reset();
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

void World::AddStaticReset(std::function<void()> reset) {
    StaticResets().push_back(std::move(reset));
}

// ---- objects -------------------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Transform* parent, bool isTemplate) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *objects_.back();
    go.serial_ = nextSerial_++;
    // A child of a template is a template too, whatever the caller asked for.
    go.template_ = isTemplate || (parent && parent->gameObject().isTemplate());
    go.scene_ = parent ? parent->gameObject().scene_ : scenes_.activeSceneHandle();
    if (parent) {
        // The link is made directly instead of through SetParent: a new object has no watchers to
        // carry over and no world placement to keep, and activation is left to the caller.
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
    }
    return go;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject& go = NewObject(std::move(name), parent, false);
    // No component exists yet, so the flag can be set without running callbacks.
    go.hierarchyActive_ = go.activeInHierarchy();
    return go;
}

GameObject& World::CreateTemplate(std::string name) {
    return NewObject(std::move(name), nullptr, true);
}

// Copies depth first and runs no lifecycle callbacks: the clones stay unawoken until InstantiateAt
// refreshes the finished tree. The map pairs each original object and component with its copy, and
// clones collects the copied components in the order they were made.
GameObject& World::CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                             std::vector<Component*>& clones) {
    GameObject& go = NewObject(src.name, parent, false);
    go.template_ = false;
    go.tag = src.tag;
    go.layer = src.layer;
    go.activeSelf_ = src.activeSelf_;
    go.transform_.localPosition_ = src.transform_.localPosition_;
    go.transform_.localRotation_ = src.transform_.localRotation_;
    go.transform_.localScale_ = src.transform_.localScale_;
    map.Add(&src, &go);
    for (auto& c : src.components_) {
        if (!c->IsAlive()) continue;
        if (!c->cloner_) {
            log_.Warning(std::string("Instantiate: a component of '") + src.name +
                         "' cannot be copied and was left out");
            continue;
        }
        Component* copy = c->cloner_(*c);
        // Carried over so that the copy can itself be instantiated.
        copy->cloner_ = c->cloner_;
        copy->owner_ = &go;
        go.components_.emplace_back(copy);
        RegisterComponent(*copy);
        map.Add(c.get(), copy);
        clones.push_back(copy);
    }
    for (Transform* child : src.transform_.children_)
        if (child->owner_.IsAlive()) CloneTree(child->owner_, &go.transform_, map, clones);
    return go;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateAt(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return InstantiateAt(original, parent, &position, &rotation);
}

// The order matters: the tree is copied whole, then placed, then OnCloned runs with a complete
// map, and last the hierarchy is activated. Awake thus sees the final position and whatever
// OnCloned has set up. Without a position or rotation the original's local values are kept.
GameObject& World::InstantiateAt(const GameObject& original, Transform* parent,
                                 const Vector3* position, const Quaternion* rotation) {
    CloneMap map;
    std::vector<Component*> clones;
    GameObject& root = CloneTree(original, parent, map, clones);
    root.name += "(Clone)";
    if (!parent) root.scene_ = scenes_.activeSceneHandle();
    if (position) root.transform_.SetPosition(*position);
    if (rotation) root.transform_.SetRotation(*rotation);
    for (Component* c : clones) {
        // An earlier OnCloned may have destroyed this component.
        if (!c->IsAlive()) continue;
        Guard("OnCloned", [&] { c->OnCloned(map); });
    }
    RefreshHierarchy(root);
    return root;
}

// A component that is live gets OnDisable first, and one that never awoke gets no OnDestroy. The
// caller has already marked it dead; Invoke does not check for that, so the callbacks still run.
void World::Teardown(Component& c) {
    if (c.live_) {
        c.live_ = false;
        Invoke(c, &Component::OnDisable, "OnDisable");
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.StopAll(b);
    if (c.awoken_) Invoke(c, &Component::OnDestroy, "OnDestroy");
}

void World::Destroy(GameObject& object) {
    if (!object.IsAlive()) return;
    // Mark the whole subtree gone first, so no handle to any part of it works any more.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->IsAlive()) continue;
        subtree.push_back(go);
        // Children are pushed in reverse so that the first is popped first. For P with children A
        // and B, and A1 under A, the order is P, A, A1, B.
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend();
             ++it)
            stack.push_back(&(*it)->owner_);
    }
    // Gathered before any callback runs, so what a callback adds or relinks cannot disturb the
    // loops below. A nested Destroy of something in this list returns at once because it is
    // already marked dead.
    std::vector<Component*> comps;
    for (GameObject* go : subtree) {
        go->MarkDestroyed();
        go->hierarchyActive_ = false;
        for (auto& c : go->components_)
            if (c->IsAlive()) comps.push_back(c.get());
    }
    for (Component* c : comps)
        c->MarkDestroyed();
    for (Component* c : comps)
        Teardown(*c);
    destroyPending_ = true;
}

void World::Destroy(Component& component) {
    if (!component.IsAlive()) return;
    component.MarkDestroyed();
    Teardown(component);
    destroyPending_ = true;
}

// The delay runs in game seconds, since ProcessDelayedDestroys subtracts deltaTime: at a time
// scale of 0.5 a delay of 1 takes about two real seconds, and at 0 it does not run down. The Ref
// goes empty if the object is destroyed earlier.
void World::Destroy(GameObject& object, float delay) {
    if (delay <= 0) {
        Destroy(object);
        return;
    }
    delayed_.push_back(DelayedDestroy{Ref<GameObject>(object), static_cast<double>(delay)});
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_.parent_) {
        log_.Warning("DontDestroyOnLoad only works for root objects: '" + object.name + "'");
        return;
    }
    std::vector<Transform*> stack{&object.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // DestroyAllForSceneChange passes over objects whose scene is 0.
        t->owner_.scene_ = 0;
        for (Transform* c : t->children_)
            stack.push_back(c);
    }
}

// Every list of raw pointers has to be purged before the components and objects behind it are
// freed, because the purges themselves read IsAlive through those pointers. Keep that order when
// adding a new list.
void World::FlushDestroyed() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    std::erase_if(components_, [this](Component* c) {
        if (c->IsAlive()) return false;
        // Marking the bucket here spares scanning the buckets that lost nothing.
        buckets_[c->bucket_].dirty = true;
        return true;
    });
    for (Bucket& b : buckets_)
        if (b.dirty) {
            b.dirty = false;
            std::erase_if(b.items, [](Component* c) { return !c->IsAlive(); });
        }
    std::erase_if(updaters_, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(lateUpdaters_, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(pendingStarts_, [](const Ref<Component>& r) { return !r; });
    for (auto& o : objects_) {
        if (o->IsAlive()) {
            std::erase_if(o->components_, [](const auto& c) { return !c->IsAlive(); });
        } else {
            // A dead object under a living parent must be unlinked, or the parent would keep a
            // dangling child. If the parent is dead as well, both are freed below and no unlinking
            // is needed.
            if (Transform* p = o->transform_.parent_; p && p->owner_.IsAlive())
                o->transform_.DetachFromParent();
            if (!o->template_ && o->tag != "Untagged") {
                auto it = tags_.find(o->tag);
                if (it != tags_.end()) std::erase(it->second, o.get());
            }
        }
    }
    // These tests reach the object through its transform, so they must precede the erase from
    // objects_.
    std::erase_if(moved_, [](Transform* t) { return !t->gameObject().IsAlive(); });
    std::erase_if(spatialMoved_, [](Transform* t) { return !t->gameObject().IsAlive(); });
    std::erase_if(objects_, [](const auto& o) { return !o->IsAlive(); });
}

std::vector<Transform*> World::TakeMovedTransforms() {
    std::vector<Transform*> out;
    TakeMovedTransforms(out);
    return out;
}

// The swap hands over the list and leaves the caller's old buffer for reuse. Clearing the flags
// lets the next Touch list a transform again.
void World::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    out.swap(moved_);
    for (Transform* t : out)
        t->listedMoved_ = false;
}

void World::TakeSpatiallyMoved(std::vector<Transform*>& out) {
    out.clear();
    out.swap(spatialMoved_);
    for (Transform* t : out)
        t->listedSpatial_ = false;
}

void World::DestroyAllForSceneChange() {
    // Goes by index because callbacks in Destroy may append objects; those are visited too and
    // destroyed if they meet the same conditions.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.IsAlive() && !o.template_ && o.scene_ != 0 && !o.transform_.parent_) Destroy(o);
    }
}

// ---- lifecycle -----------------------------------------------------------------------------

void World::RegisterComponent(Component& component) {
    component.serial_ = nextSerial_++;
    components_.push_back(&component);
    // One bucket holds the components of one exact dynamic type. The proposed index is the current
    // bucket count, so with two buckets present a new type gets index 2, matching the bucket
    // appended next.
    auto [it, added] =
        bucketIndex_.try_emplace(typeid(component), static_cast<std::uint32_t>(buckets_.size()));
    if (added) buckets_.emplace_back();
    component.bucket_ = it->second;
    buckets_[it->second].items.push_back(&component);
    if (!component.noUpdate_) updaters_.push_back(&component);
    if (!component.noLateUpdate_) lateUpdaters_.push_back(&component);
}

// Keeps one cached result per queried type. Only buckets added since the last call, or found empty
// so far, are tested again; testing one sample decides for the whole bucket.
const World::TypeQuery& World::QueryOf(std::type_index type, Caster cast) const {
    TypeQuery& q = queries_[type];
    for (; q.seen < buckets_.size(); ++q.seen)
        q.unresolved.push_back(static_cast<std::uint32_t>(q.seen));
    if (q.unresolved.empty()) return q;
    // A bucket's type is known from any of its components; one that is empty stays unresolved.
    bool added = false;
    std::erase_if(q.unresolved, [&](std::uint32_t b) {
        const auto& items = buckets_[b].items;
        if (items.empty()) return false;
        const Component* sample = items.front();
        if (const void* t = cast(sample)) {
            // The byte distance from the Component base to the queried type is the same throughout
            // a bucket, so adding it to a component's address replaces a further cast.
            q.matches.push_back(
                TypeMatch{b, static_cast<const char*>(t) - reinterpret_cast<const char*>(sample)});
            added = true;
        }
        return true;
    });
    // A bucket that was empty earlier can resolve late: matches 0 and 2 followed by 1 are put back
    // as 0, 1, 2.
    if (added)
        std::sort(q.matches.begin(), q.matches.end(),
                  [](const TypeMatch& a, const TypeMatch& b) { return a.bucket < b.bucket; });
    return q;
}

// Each tag's list stays sorted by serial, that is by creation: an object with serial 5 goes
// between 3 and 9 even if it is tagged last. Templates and "Untagged" objects are not indexed.
void World::TagChanged(GameObject& go, const std::string& oldTag) {
    if (go.template_) return;
    if (oldTag != "Untagged")
        if (auto it = tags_.find(oldTag); it != tags_.end()) std::erase(it->second, &go);
    if (go.tag == "Untagged") return;
    auto& list = tags_[go.tag];
    auto at = std::lower_bound(list.begin(), list.end(), go.serial_,
                               [](const GameObject* o, std::uint64_t s) { return o->serial_ < s; });
    list.insert(at, &go);
}

// An exception ends just this callback; it is logged and the caller goes on with the next
// component.
void World::Invoke(Component& component, void (Component::*fn)(), const char* what) {
    try {
        (component.*fn)();
    } catch (const std::exception& e) {
        log_.Error(std::string("Exception in ") + typeid(component).name() + "." + what + ": " +
                   e.what());
    } catch (...) {
        log_.Error(std::string("Exception in ") + typeid(component).name() + "." + what);
    }
}

// Brings one component in line with its object's activity and its own enabled flag. Awake runs
// once, on first activity, even if the component is disabled. Flags are set before each callback,
// so a nested refresh does not repeat it.
void World::RefreshComponent(Component& c) {
    if (!c.IsAlive()) return;
    GameObject& go = c.gameObject();
    const bool active = go.hierarchyActive_;
    if (active && !c.awoken_) {
        c.awoken_ = true;
        Invoke(c, &Component::Awake, "Awake");
        // Awake may have destroyed the component or switched its object, in which case the state
        // read above is stale.
        if (!c.IsAlive() || go.hierarchyActive_ != active) return;
    }
    const bool want = active && c.enabled_;
    if (want == c.live_) return;
    c.live_ = want;
    if (want) {
        // Start is queued rather than called, and startQueued_ prevents a second entry when the
        // component is switched off and on before RunStarts.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.emplace_back(&c);
        }
        Invoke(c, &Component::OnEnable, "OnEnable");
    } else {
        Invoke(c, &Component::OnDisable, "OnDisable");
    }
}

void World::RefreshHierarchy(GameObject& go) {
    const bool now = go.activeInHierarchy();
    // An unchanged object ends the walk here, so its children are not visited.
    if (now == go.hierarchyActive_) return;
    go.hierarchyActive_ = now;
    // Callbacks may add components or move children, so both loops run over copies.
    std::vector<Component*> comps;
    comps.reserve(go.components_.size());
    for (auto& c : go.components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        // Deactivating the object stops its routines; disabling just the component goes through
        // RefreshComponent, which leaves them running.
        if (!now)
            if (auto* b = dynamic_cast<Behaviour*>(c)) routines_.StopAll(b);
        RefreshComponent(*c);
        if (go.hierarchyActive_ != now) return;  // a callback flipped it back; that call went on
    }
    std::vector<Transform*> children = go.transform_.children_;
    for (Transform* child : children)
        if (child->owner_.IsAlive()) RefreshHierarchy(child->owner_);
}

void World::RunStarts() {
    std::vector<Ref<Component>> batch;
    // Starts queued during this pass land in the emptied list and wait for the next call.
    batch.swap(pendingStarts_);
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared even if the component is not live now, so that enabling it later queues it
        // again.
        c->startQueued_ = false;
        if (c->live_ && !c->started_) {
            c->started_ = true;
            Invoke(*c, &Component::Start, "Start");
        }
    }
}

void World::RunUpdates(bool late) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    bool& dirty = late ? lateUpdatersDirty_ : updatersDirty_;
    // Components added during the pass are appended and wait for the next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->IsAlive() && c->live_ && c->started_) {
            if (late) {
                Invoke(*c, &Component::LateUpdate, "LateUpdate");
                // A component whose flag is found set after the call is dropped from the list
                // below, once the indices are no longer in use.
                dirty |= c->noLateUpdate_;
            } else {
                Invoke(*c, &Component::Update, "Update");
                dirty |= c->noUpdate_;
            }
        }
    }
    if (dirty) {
        dirty = false;
        if (late)
            std::erase_if(list, [](Component* c) { return c->noLateUpdate_; });
        else
            std::erase_if(list, [](Component* c) { return c->noUpdate_; });
    }
}

void World::ProcessDelayedDestroys() {
    if (delayed_.empty()) return;
    // Collected first because callbacks run by Destroy may append to delayed_. An object that is
    // due twice is harmless: the second Destroy finds it dead.
    std::vector<GameObject*> due;
    for (auto& d : delayed_) {
        d.remaining -= time_.deltaTime();
        if (d.object && d.remaining <= 0) due.push_back(d.object.get());
    }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.object || d.remaining <= 0; });
    for (GameObject* go : due)
        Destroy(*go);
}

void World::RunHooks(FramePhase phase) {
    // Running from a copy lets a hook add or remove hooks, itself included. Added ones wait for
    // the next run of the phase.
    std::vector<Hook> snapshot;
    for (auto& h : hooks_)
        if (h.phase == phase) snapshot.push_back(h);
    for (auto& h : snapshot) {
        if (std::none_of(hooks_.begin(), hooks_.end(), [&](const Hook& x) { return x.id == h.id; }))
            continue;  // removed by an earlier hook of this phase
        Guard("frame hook", h.fn);
    }
}

void World::Step(double realSeconds) {
    inFrame_ = true;
    time_.Advance(realSeconds);
    RunHooks(FramePhase::Input);
    // Read once so that the whole frame follows one answer. While a scene is being built, physics,
    // starts and tweens are held back, but input, updates of started components and rendering go
    // on.
    const bool building = scenes_.building();
    if (!building) {
        RunHooks(FramePhase::Physics);
        RunStarts();
    }
    RunUpdates(false);
    routines_.Tick(building ? scenes_.activeSceneHandle() : 0);
    if (!building) RunHooks(FramePhase::Tweens);
    RunUpdates(true);
    ProcessDelayedDestroys();
    FlushDestroyed();
    // A scene that arrives now is drawn at once and takes the next input before the next
    // frame's phases: its objects start first, so that neither the first picture of it nor a
    // click on that picture meets objects that have not started (a window that hides itself,
    // a button wired on its first frame).
    if (scenes_.ProcessLoads()) {
        FlushDestroyed();
        RunStarts();
    }
    // Catches what the starts above destroyed; with nothing pending it returns at once.
    FlushDestroyed();
    inFrame_ = false;
    RunHooks(FramePhase::Render);
}

void World::Quit() {
    // Refs are used because one handler may destroy components that come later in the list; those
    // then read as null and are skipped.
    std::vector<Ref<Component>> all(components_.begin(), components_.end());
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->awoken_)
            Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    quitRequested_ = true;
    Quitting.Raise();
}

// The id stays valid when other hooks are removed, unlike a position in the list.
int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back(Hook{nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

void World::RemoveFrameHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// ---- finding -------------------------------------------------------------------------------

bool World::Findable(const Component& c, bool includeInactive) const {
    if (!c.IsAlive()) return false;
    const GameObject& go = c.gameObject();
    if (go.isTemplate()) return false;
    return includeInactive || go.activeInHierarchy();
}

// Tagged lookups walk the index and yield the oldest active match. "Untagged" is not indexed and
// costs a scan of all objects.
GameObject* World::FindWithTag(std::string_view tag) const {
    if (tag == "Untagged") {
        for (auto& o : objects_)
            if (o->tag == tag && o->activeInHierarchy()) return o.get();
        return nullptr;
    }
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag == "Untagged") {
        for (auto& o : objects_)
            if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
        return out;
    }
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

// Scans in creation order, so of several active objects with one name the oldest wins.
GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::size_t World::ObjectCount() const {
    // Destroyed objects remain in objects_ until the flush and must not be counted.
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto& o) {
        return o->IsAlive() && !o->isTemplate();
    }));
}

}  // namespace Engine
