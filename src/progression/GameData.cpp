/*
 * Answers the platform question through the current world's Application service, and with false
 * without a world.
 */
#include "progression/GameData.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"

namespace Quillomb::Data {

bool GameData::IsMobilePlatform() {
    Engine::World* world = Engine::World::Current();
    return world && world->Service<Engine::Application>().isMobilePlatform();
}

}  // namespace Quillomb::Data
