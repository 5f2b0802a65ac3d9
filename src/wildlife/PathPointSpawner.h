#pragma once
// Placement data filled in by the game's scenes; nothing reads it during play.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quillomb::Utils {

class PathPointSpawner : public Engine::Component {
  public:
    std::vector<Engine::Ref<Engine::Transform>> objects;
    Engine::Ref<Engine::GameObject> prefabToSpawn;
    int layerMask = 0;
};

}  // namespace Quillomb::Utils
