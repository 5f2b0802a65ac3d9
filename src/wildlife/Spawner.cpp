/*
 * Places and removes bots around the player's animal through two endless coroutines that share the
 * list spawnedObjects. On each tick the placing one goes through PlaceBot, FindPosition and
 * MayPlaceAt. The removing one hands a distant bot to the derived class's ReturnInPull, which can
 * end in TakeBack. StartSpawning must run first, since PlaceBot uses the pool without looking it
 * up.
 */
#include "wildlife/Spawner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "wildlife/Bot.h"

namespace Quillomb::Game {

Engine::Transform* Spawner::Player() {
    if (!player)
        if (Engine::GameObject* go = world().FindWithTag("Player")) player = &go->transform();
    return player.get();
}

void Spawner::Prune() {
    // A Ref tests false once its bot is destroyed. RemovalRoutine dereferences the entries
    // unchecked, so it must prune first.
    std::erase_if(spawnedObjects, [](const Engine::Ref<Bot>& b) { return !b; });
}

void Spawner::StartSpawning(const std::vector<std::string>* names,
                            const float* destroyRadiusSquare) {
    pool = &world().Service<Engine::ObjectPool>();
    startTime_ = world().time().time();
    if (Engine::Transform* p = Player()) startPoint_ = p->position();
    // Both routines keep these pointers and read through them on every tick, so the fields must
    // outlive the routines; a changed list counts from the next tick.
    StartRoutine(PlacingRoutine(names));
    StartRoutine(RemovalRoutine(destroyRadiusSquare));
}

std::optional<Engine::Vector3> Spawner::FindPosition() {
    Engine::Transform* p = Player();
    if (!p) return std::nullopt;
    Engine::World& w = world();
    auto& physics = w.Service<Engine::Physics>();
    const Engine::Vector3 centre = p->position();
    const float minSqr = spawnMinRadius * spawnMinRadius;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Engine::Vector2 d = w.random().insideUnitCircle() * spawnMaxRadius;
        // A try inside the inner radius is spent, not repeated: with radii 40 and 90, the offset
        // (30, 20) gives 1300 < 1600 and is skipped.
        if (d.sqrMagnitude() < minSqr) continue;
        const Engine::Vector3 from{centre.x + d.x, centre.y + 500, centre.z + d.y};
        auto hit = physics.Raycast(from, {0, -1, 0}, 1500, raycastMask);
        if (!hit) continue;
        // The layer is a bit index: layer 3 tests bit 8. Only the first thing hit counts, so a
        // forbidden layer above allowed ground rejects the spot.
        if ((allowToSpawnMask & (1 << hit->layer)) != 0 && MayPlaceAt(hit->point))
            return hit->point;
    }
    return std::nullopt;
}

bool Spawner::MayPlaceAt(Engine::Vector3 point) {
    Engine::World& w = world();
    if (safeStartSeconds > 0) {
        // With no player at the start, the place where it is first seen becomes the start point.
        if (!startPoint_)
            if (Engine::Transform* p = Player()) startPoint_ = p->position();
        const float left = safeStartSeconds - (w.time().time() - startTime_);
        if (left > 0 && startPoint_) {
            // With 30 seconds, radius 20 and drift 2, bots keep 60 m away after 10 s (20 + 2 * 20)
            // and 22 m after 29 s.
            const float keep = safeStartRadius + safeStartDrift * left;
            const float dx = point.x - startPoint_->x, dz = point.z - startPoint_->z;
            if (dx * dx + dz * dz < keep * keep) return false;
        }
    }
    if (drawnLayer >= 0)
        if (const Engine::Camera* camera = Engine::Camera::main(w))
            // The body's middle, with room for its size: an animal half in view shows too.
            if (camera->Sees(point + Engine::Vector3{0, 0.5f, 0}, 2, drawnLayer)) return false;
    return true;
}

Engine::GameObject* Spawner::PlaceAt(Engine::Vector3 position, const std::string& name,
                                     bool listed) {
    if (!pool) pool = &world().Service<Engine::ObjectPool>();
    Engine::GameObject* go = pool->Acquire(name, position, Engine::Quaternion::identity());
    if (!go) return nullptr;
    Bot* bot = go->GetComponent<Bot>();
    if (listed && bot) spawnedObjects.emplace_back(bot);
    if (auto* agent = go->GetComponent<Engine::NavMeshAgent>()) agent->Warp(position);
    if (bot) bot->spawner = this;
    return go;
}

void Spawner::PlaceBot(const std::string& name) {
    const auto position = FindPosition();
    if (!position) return;
    Engine::GameObject* go = pool->Acquire(name, *position, Engine::Quaternion::identity());
    if (!go) return;
    Bot* bot = go->GetComponent<Bot>();
    if (!bot) {
        world().log().Error("Spawner: the template \"" + name + "\" has no Bot; released");
        pool->Release(*go);
        return;
    }
    // The handlers of Spawned may destroy the bot, which would leave the raw pointer dangling; the
    // Ref shows whether it is still there.
    Engine::Ref<Bot> placed(bot);
    spawnedObjects.push_back(placed);
    NewBotSpawned(*bot);
    if (!placed) return;  // a Spawned handler took it out of the world
    go->transform().SetPosition(*position);
    bot->spawner = this;
    // Allowed ground the walkable surface does not reach (a shore, a steep bank) would hold the
    // animal in place for good: it goes straight back, and a later tick places again.
    if (auto* agent = go->GetComponent<Engine::NavMeshAgent>())
        if (!agent->Warp(*position)) TakeBack(*bot);
}

// An unlisted bot, such as one placed with `listed` false, is released all the same.
void Spawner::TakeBack(Bot& obj) {
    auto it = std::find(spawnedObjects.begin(), spawnedObjects.end(), Engine::Ref<Bot>(&obj));
    if (it != spawnedObjects.end()) spawnedObjects.erase(it);
    if (!pool) pool = &world().Service<Engine::ObjectPool>();
    pool->Release(obj.gameObject());
}

Engine::Routine Spawner::PlacingRoutine(const std::vector<std::string>* names) {
    for (;;) {
        // Waiting comes first, so the first bot appears one period after the start.
        co_await Engine::WaitForSeconds{spawnTime};
        Prune();
        if (static_cast<std::int32_t>(spawnedObjects.size()) < maxObjectCount && !names->empty()) {
            const int index = world().random().Range(0, static_cast<int>(names->size()));
            PlaceBot((*names)[static_cast<std::size_t>(index)]);
        }
    }
}

Engine::Routine Spawner::RemovalRoutine(const float* destroyRadiusSquare) {
    for (;;) {
        co_await Engine::WaitForSeconds{spawnTime};
        Engine::Transform* p = Player();
        if (!p) continue;
        Prune();
        const Engine::Vector3 centre = p->position();
        for (const auto& ref : spawnedObjects) {
            Bot* bot = ref.get();
            // Squares are compared, so the field must hold the radius squared: 14400 for 120 m.
            if ((bot->transform().position() - centre).sqrMagnitude() > *destroyRadiusSquare) {
                ReturnInPull(*bot);
                // ReturnInPull may erase from the list being walked, so the loop must end here; at
                // most one bot goes per tick.
                break;
            }
        }
    }
}

}  // namespace Quillomb::Game
