/*
 * Runs two endless routines over one shared list, spawnedObjects: one places items around the
 * player, the other takes back those too far away. Start must find the player and set the ray
 * height and squared radius before the routines use them. Collected items come back through
 * ReturnInPull, which the removal routine uses too.
 */
#include "items/ItemController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "items/InterractibleItem.h"

namespace Quillomb::Game {

void ItemController::Start() {
    spawnedObjects.clear();
    if (Engine::Component* p = player.get())
        playerTr = &p->transform();
    else if (Engine::GameObject* go = world().FindWithTag("Player"))
        playerTr = &go->transform();
    heightOfSpawnRaycast = (playerTr ? playerTr->position().y : 0.0f) + 1000;
    // Computed once, so changing spawnDestroyRadius later has no effect on removal. With the
    // default 90 the limit is 8100.
    spawnDestroyRadiusSquare = spawnDestroyRadius * spawnDestroyRadius;
    StartRoutine(PlacingRoutine());
    StartRoutine(RemovalRoutine());
}

void ItemController::ReturnInPull(Engine::GameObject& objToDelete) {
    auto it = std::find(spawnedObjects.begin(), spawnedObjects.end(),
                        Engine::Ref<Engine::GameObject>(&objToDelete));
    if (it != spawnedObjects.end()) spawnedObjects.erase(it);
    world().Service<Engine::ObjectPool>().Release(objToDelete);
}

// Draws points in the outer circle and rejects those inside the inner one. With the default
// minimum of 15, an offset of (9, 12) has a squared length of 225 and just passes. Close draws and
// rays that hit nothing both use up one of the 50 attempts; on failure `position` is left
// unchanged.
bool ItemController::FindPosition(Engine::Vector3& position) {
    Engine::Transform* p = playerTr.get();
    if (!p) return false;
    auto& physics = world().Service<Engine::Physics>();
    const Engine::Vector3 centre = p->position();
    const float minSqr = spawnMinRadius * spawnMinRadius;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Engine::Vector2 d = world().random().insideUnitCircle() * spawnMaxRadius;
        if (d.sqrMagnitude() < minSqr) continue;
        const Engine::Vector3 from{centre.x + d.x, heightOfSpawnRaycast + centre.y, centre.z + d.y};
        if (auto hit = physics.Raycast(from, {0, -1, 0}, 1500, mask)) {
            position = hit->point;
            return true;
        }
    }
    return false;
}

void ItemController::Spawn(const std::string& name) {
    Engine::Vector3 position;
    if (!FindPosition(position)) return;
    Engine::GameObject* go = world().Service<Engine::ObjectPool>().Acquire(
        name, position, Engine::Quaternion::identity());
    if (!go) return;
    // Lets the item return here, and not straight to the pool, when it is collected.
    if (auto* item = go->GetComponent<InterractibleItem>()) item->itemController = this;
    const Engine::Ref<Engine::GameObject> ref(go);
    // Keeps each object listed once, since ReturnInPull erases a single entry.
    if (std::find(spawnedObjects.begin(), spawnedObjects.end(), ref) == spawnedObjects.end())
        spawnedObjects.push_back(ref);
    ObjectSpawned.Raise(*go);
}

Engine::Routine ItemController::PlacingRoutine() {
    for (;;) {
        co_await Engine::WaitForSeconds{spawnTime};
        // Empty references would otherwise count towards maxCount and block new items.
        std::erase_if(spawnedObjects, [](const Engine::Ref<Engine::GameObject>& g) { return !g; });
        if (bots.empty()) continue;
        const int index = world().random().Range(0, static_cast<int>(bots.size()));
        if (static_cast<std::int32_t>(spawnedObjects.size()) < maxCount)
            Spawn(bots[static_cast<std::size_t>(index)]);
    }
}

Engine::Routine ItemController::RemovalRoutine() {
    for (;;) {
        co_await Engine::WaitForSeconds{spawnTime};
        Engine::Transform* p = playerTr.get();
        if (!p) continue;
        const Engine::Vector3 centre = p->position();
        for (const auto& ref : spawnedObjects) {
            Engine::GameObject* go = ref.get();
            if (go &&
                (go->transform().position() - centre).sqrMagnitude() > spawnDestroyRadiusSquare) {
                // ReturnInPull erases from the list being looped over, which invalidates the loop,
                // so the break must follow at once. The list is in placing order, so the oldest
                // item out of range goes first.
                ReturnInPull(*go);
                break;
            }
        }
    }
}

}  // namespace Quillomb::Game
