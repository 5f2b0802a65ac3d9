#include "items/InterractibleItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "items/ItemController.h"

namespace Quillomb::Game {

void InterractibleItem::OnTriggerEnter(Engine::Collider& other) {
    // Several colliders of the player touching in one frame each enter: only the first counts.
    if (used || other.gameObject().tag.find(TAG) == std::string::npos) return;
    used = true;
    Interract();
    if (ItemController* controller = itemController.get())
        controller->ReturnInPull(gameObject());
    else
        world().Service<Engine::ObjectPool>().Release(gameObject());
}

}  // namespace Quillomb::Game
