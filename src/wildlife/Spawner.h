#pragma once
// Spawners keep a bounded number of bots in a ring around the player's animal: every spawnTime
// game seconds one more bot from the object pool is placed on allowed ground between
// spawnMinRadius and spawnMaxRadius (horizontally) while fewer than maxObjectCount are out, and
// one bot farther than spawnDestroyRadius (3D) is taken back.
//
// The two routines start when the spawner is created (Awake) and run while it exists: create a
// spawner on an inactive object, set its fields, then activate the object.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class ObjectPool;
class GameObject;
}  // namespace Engine

namespace Quillomb::Game {

class Bot;
class PopupController;

class Spawner : public Engine::Behaviour {
  public:
    std::int32_t maxObjectCount = 10;
    /// Period of both routines, game seconds.
    float spawnTime = 2;
    float spawnMinRadius = 40;
    float spawnMaxRadius = 90;
    float spawnDestroyRadius = 120;
    /// Shows the placed bots' floating numbers.
    Engine::Ref<PopupController> popup;
    /// What the placement ray can hit, and the layers a bot may stand on.
    int raycastMask = 0;
    int allowToSpawnMask = 0;
    /// A safe start: for the first `safeStartSeconds` game seconds after the spawner starts (the
    /// start of a play), no bot is placed within `safeStartRadius` (horizontally) of where the
    /// player's animal stood then, nor within `safeStartDrift` metres more for each of those
    /// seconds still to come (how far a bot may wander toward it in them). 0 seconds: no rule.
    float safeStartSeconds = 0;
    float safeStartRadius = 0;
    float safeStartDrift = 0;
    /// The layer the placed bots are drawn on: no bot is placed where the main camera would show
    /// it appear (inside its view and within the distance it draws that layer). -1: no check.
    int drawnLayer = -1;
    /// Raised for each bot the placing routine places.
    Engine::Event<Bot&> Spawned;
    /// The World's object pool (a service: it outlives every component).
    Engine::ObjectPool* pool = nullptr;
    /// The player's animal, found on creation by the tag "Player".
    Engine::Ref<Engine::Transform> player;
    /// Bots placed and not yet taken back, in placing order.
    std::vector<Engine::Ref<Bot>> spawnedObjects;

    /// Takes `obj` back: out of the list (if it is there) and into the pool.
    virtual void ReturnInPull(Bot& obj) = 0;
    void NewBotSpawned(Bot& newObj) { Spawned.Raise(newObj); }

    /// A place on allowed ground around the player (at most 50 tries), or nothing.
    std::optional<Engine::Vector3> FindPosition();
    /// Whether a bot may be placed at `point` now: outside the safe start and out of sight.
    bool MayPlaceAt(Engine::Vector3 point);

  protected:
    /// Finds the pool and the player and starts the placing and removal routines over
    /// `names` and `destroyRadiusSquare` (fields of the derived spawner).
    void StartSpawning(const std::vector<std::string>* names, const float* destroyRadiusSquare);
    /// Places one bot of template `name` (nothing when no position is found).
    void PlaceBot(const std::string& name);
    /// Removes `obj` from the list and releases it to the pool.
    void TakeBack(Bot& obj);
    /// Places `name` at `position` without a position search (for the family's members).
    Engine::GameObject* PlaceAt(Engine::Vector3 position, const std::string& name, bool listed);
    /// The player's transform, looked up again when it was not there yet. Transient.
    Engine::Transform* Player();
    /// Forgets bots that were destroyed instead of being taken back.
    void Prune();

  private:
    /// Where the player's animal stood when the spawner started, and the game time then.
    std::optional<Engine::Vector3> startPoint_;
    float startTime_ = 0;

    Engine::Routine PlacingRoutine(const std::vector<std::string>* names);
    Engine::Routine RemovalRoutine(const float* destroyRadiusSquare);
};

}  // namespace Quillomb::Game
