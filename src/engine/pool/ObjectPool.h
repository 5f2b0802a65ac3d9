#pragma once
// The object pool: copies of named templates handed out and taken back, so that often-made
// objects (animals, pickups, popups) are reused instead of created and destroyed.
//
//   auto& pool = world.Service<Engine::ObjectPool>();
//   pool.Register("Popup", popupTemplate, 10);       // 10 copies made now, parked
//   GameObject* p = pool.Acquire("Popup", position, Quaternion::identity());
//   pool.Release(*p);                                 // disabled and parked again
//
// Life of a copy:
//  - Made by World::Instantiate under the pool's root (an inactive object named "ObjectPool"),
//    so a prepared copy gets no Awake or OnEnable until it is first acquired. Every copy is
//    named exactly as its pool name (no "(Clone)").
//  - Acquire takes a parked copy (the most recently released first), or makes one when none is
//    left; moves it to the scene root at the given place and activates it: its components get
//    OnEnable (and Awake the first time) on every acquisition, so enabling handlers reset it.
//  - Release deactivates it (OnDisable runs, its routines end) and parks it under the root.
//    Releasing an object whose name is no pool name destroys it; releasing a parked copy, or a
//    destroyed object, does nothing.
//
// Scenes: the pool's root and every copy live in the scene that was active when the root was
// made, and are destroyed with that scene; the pool then makes a new root and new copies on
// demand and never hands out a destroyed copy. Registrations stay for the World's life (a scene
// builder that registers again replaces the entry); templates made by World::CreateTemplate
// survive scene loads, a template that is a scene object dies with its scene (acquiring it is
// then logged as an error). One pool per World, reached as world.Service<ObjectPool>().

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class World;
class GameObject;
class Transform;

class ObjectPool {
  public:
    explicit ObjectPool(World& world) : world_(world) {}

    /// Registers `original` (usually a World::CreateTemplate object) under `name` and makes
    /// `prepared` parked copies now (negative counts as 0). Registering a name again replaces
    /// its template and destroys its parked copies. The pool keeps only a handle to `original`.
    void Register(std::string name, const GameObject& original, int prepared = 0);
    /// Registers under the template's own name.
    void Register(const GameObject& original, int prepared = 0);
    /// True when `name` is a pool name.
    bool Has(std::string_view name) const;

    /// An active copy of the template `name` at world `position` and `rotation`, or nullptr
    /// (logged as an error) for an unknown name or a destroyed template. The pointer is
    /// transient: keep a Ref<GameObject>.
    GameObject* Acquire(std::string_view name, Vector3 position, Quaternion rotation);
    /// As above, at the pool's own place (its root's position and rotation).
    GameObject* Acquire(std::string_view name);
    /// Deactivates and parks `object` for reuse under its name; destroys it when its name is no
    /// pool name; does nothing for a parked or destroyed object.
    void Release(GameObject& object);
    void Release(GameObject* object) {
        if (object) Release(*object);
    }

    /// Parked copies ready for `name`.
    int FreeCount(std::string_view name) const;
    /// The pool's place and parent of parked copies (inactive), made in the active scene when
    /// missing. Transient.
    Transform& root();

  private:
    struct Entry {
        Ref<const GameObject> original;
        std::vector<Ref<GameObject>> free;
    };
    GameObject* MakeCopy(Entry& entry, const std::string& name);
    bool IsParked(GameObject& object);

    World& world_;
    std::map<std::string, Entry, std::less<>> entries_;
    Ref<GameObject> root_;
};

}  // namespace Engine
