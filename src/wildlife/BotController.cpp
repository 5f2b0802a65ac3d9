/*
 * Awake hands its own members to the spawning routines by pointer, so later changes to them take
 * effect.
 */
#include "wildlife/BotController.h"

namespace Quillomb::Game {

void BotController::Awake() {
    spawnDestroyRadiusSquare = spawnDestroyRadius * spawnDestroyRadius;
    spawnedObjects.clear();
    StartSpawning(&botNames, &spawnDestroyRadiusSquare);
}

}  // namespace Quillomb::Game
