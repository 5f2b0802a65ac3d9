#pragma once
// The item spawner: keeps up to maxCount coins and health packs from the object pool in a ring
// around the player's animal and takes back those left beyond spawnDestroyRadius, one of each
// per spawnTime game seconds. Its routines start on its first frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class GameObject;
}

namespace Quillomb::Game {

class PopupController;

class ItemController : public Engine::Behaviour {
  public:
    /// Pool names of the item templates, each equally likely.
    std::vector<std::string> bots;
    std::int32_t maxCount = 10;
    float spawnTime = 2;
    float spawnMinRadius = 15;
    float spawnMaxRadius = 60;
    float spawnDestroyRadius = 90;
    /// What the placement ray can hit.
    int mask = 0;
    /// Raised after each placement.
    Engine::Event<Engine::GameObject&> ObjectSpawned;
    /// The player's transform, taken on the first frame from `player`.
    Engine::Ref<Engine::Transform> playerTr;
    /// The player's character component; only its transform is used. When empty, the object
    /// tagged "Player" is used.
    Engine::Ref<Engine::Component> player;
    Engine::Ref<PopupController> popup;
    /// Items placed and not yet taken back, in placing order.
    std::vector<Engine::Ref<Engine::GameObject>> spawnedObjects;
    float heightOfSpawnRaycast = 0;
    float spawnDestroyRadiusSquare = 0;

    /// Takes the item out of the list (if there) and releases it to the pool.
    void ReturnInPull(Engine::GameObject& objToDelete);
    /// Places one item of template `name` around the player; nothing when no place is found.
    void Spawn(const std::string& name);

  protected:
    void Start() override;

  private:
    bool FindPosition(Engine::Vector3& position);
    Engine::Routine PlacingRoutine();
    Engine::Routine RemovalRoutine();
};

}  // namespace Quillomb::Game
