/*
 * Keeps, for each name, a handle to a template and a stack of handles to parked copies. Acquire
 * pops handles until one is still usable, or else instantiates a copy; Release pushes the copy
 * back. An object's name is its only link to its entry, so a copy renamed while in use is released
 * under the new name, or destroyed if that is unknown.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/core/World.h"

namespace Engine {

Transform& ObjectPool::root() {
    // The handle turns empty when the root is destroyed, so the next call builds a new one.
    if (!root_) {
        GameObject& go = world_.CreateObject("ObjectPool");
        go.SetActive(false);
        root_ = go;
    }
    return root_->transform();
}

bool ObjectPool::IsParked(GameObject& object) {
    // Both tests are needed: an object switched off elsewhere in the scene is not parked, nor is
    // an active one under the root.
    return root_ && object.transform().parent() == &root_->transform() && !object.activeSelf();
}

void ObjectPool::Register(std::string name, const GameObject& original, int prepared) {
    Entry& entry = entries_[name];
    // Copies now in use are not in this list and stay alive.
    for (auto& ref : entry.free)
        if (GameObject* old = ref.get()) world_.Destroy(*old);
    entry.free.clear();
    entry.original = &original;
    for (int i = 0; i < prepared; ++i)
        if (GameObject* copy = MakeCopy(entry, name)) entry.free.emplace_back(copy);
}

void ObjectPool::Register(const GameObject& original, int prepared) {
    Register(original.name, original, prepared);
}

bool ObjectPool::Has(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

GameObject* ObjectPool::MakeCopy(Entry& entry, const std::string& name) {
    const GameObject* original = entry.original.get();
    if (!original) {
        world_.log().Error("ObjectPool: the template of '" + name + "' was destroyed");
        return nullptr;
    }
    GameObject& copy = world_.Instantiate(*original, &root());
    copy.name = name;
    copy.SetActive(false);  // parked: inactive itself, not only through the root
    return &copy;
}

GameObject* ObjectPool::Acquire(std::string_view name, Vector3 position, Quaternion rotation) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        world_.log().Error("ObjectPool: no template named '" + std::string(name) + "'");
        return nullptr;
    }
    Entry& entry = it->second;
    GameObject* copy = nullptr;
    // Unusable handles are dropped for good: with A parked and B destroyed on top, B is popped and
    // skipped, then A is taken.
    while (!copy && !entry.free.empty()) {
        GameObject* candidate = entry.free.back().get();
        entry.free.pop_back();
        // Copies die with their scene, and parked ones may have been taken out by hand.
        if (candidate && IsParked(*candidate)) copy = candidate;
    }
    if (!copy) copy = MakeCopy(entry, it->first);
    if (!copy) return nullptr;
    // The name may have been changed while parked, and Release needs it to find the entry.
    copy->name = it->first;
    copy->transform().SetParent(nullptr, false);
    // Placed before activation, so enabling handlers already see the final position and rotation.
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    copy->SetActive(true);
    return copy;
}

GameObject* ObjectPool::Acquire(std::string_view name) {
    Transform& place = root();
    return Acquire(name, place.position(), place.rotation());
}

void ObjectPool::Release(GameObject& object) {
    // Parking a copy twice would list it twice and make FreeCount too high.
    if (!object.IsAlive() || IsParked(object)) return;
    auto it = entries_.find(object.name);
    if (it == entries_.end()) {
        world_.Destroy(object);
        return;
    }
    // The handle tells whether the object outlives its handlers; the map iterator stays valid even
    // if one of them registers another name.
    Ref<GameObject> ref(object);
    object.SetActive(false);  // OnDisable runs and the routines end
    if (!ref) return;         // a disabling handler destroyed it
    object.transform().SetParent(&root(), true);
    it->second.free.push_back(ref);
}

int ObjectPool::FreeCount(std::string_view name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return 0;
    int n = 0;
    // Stale handles stay listed until Acquire pops them, so the list's size can exceed this count:
    // three handles with one destroyed give at most 2.
    for (const auto& ref : it->second.free)
        if (ref && ref->transform().parent() == (root_ ? &root_->transform() : nullptr) &&
            !ref->activeSelf())
            ++n;
    return n;
}

}  // namespace Engine
