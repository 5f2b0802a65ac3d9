/*
 * Switches one spawner between a single candidate and none, according to the player's skill data.
 * Awake starts the placing and removal routines, then Start subscribes to changes in the character
 * records and applies the current state. Each later change runs ChangeBots again, until OnDisable
 * unsubscribes.
 */
#include "wildlife/LevelDependentSpawner.h"

#include <algorithm>

#include "progression/GameData.h"
#include "wildlife/Bot.h"

namespace Quillomb::Game {

void LevelDependentSpawner::Awake() {
    spawnDestroyRadiusSquare = spawnDestroyRadius * spawnDestroyRadius;
    spawnedObjects.clear();
    StartSpawning(&botNames, &spawnDestroyRadiusSquare);
}

void LevelDependentSpawner::Start() {
    auto* data = Data::GameData::Instance();
    skillData = data ? data->skillData : nullptr;
    if (skillData) {
        added_ = skillData->characters.Added.Add([this] { ChangeBots(); });
        removed_ = skillData->characters.Removed.Add([this] { ChangeBots(); });
    }
    ChangeBots();
}

void LevelDependentSpawner::OnDisable() {
    if (skillData) {
        // The handlers capture this object, so they must not stay subscribed after it is gone.
        skillData->characters.Added.Remove(added_);
        skillData->characters.Removed.Remove(removed_);
    }
    added_ = {};
    removed_ = {};
}

// The placing routine reads botNames through a pointer, so a change counts from its next tick. A
// candidate already placed is not taken back here. Without skill data nothing is placed.
void LevelDependentSpawner::ChangeBots() {
    if (skillData && skillData->HasNoCosort()) {
        botNames = {consortName};
        maxObjectCount = 1;
    } else {
        botNames.clear();
        maxObjectCount = 0;
    }
}

Engine::GameObject* LevelDependentSpawner::Spawn(Engine::Vector3 position,
                                                 const std::string& name) {
    return PlaceAt(position, name, true);
}

Engine::GameObject* LevelDependentSpawner::SpawnBaby(Engine::Vector3 position,
                                                     const std::string& name) {
    return PlaceAt(position, name, false);
}

// Once off the list, the bot no longer counts towards maxObjectCount and is not checked for
// distance.
void LevelDependentSpawner::RemoveFromSpawner(Bot& obj) {
    auto it = std::find(spawnedObjects.begin(), spawnedObjects.end(), Engine::Ref<Bot>(&obj));
    if (it != spawnedObjects.end()) spawnedObjects.erase(it);
}

}  // namespace Quillomb::Game
