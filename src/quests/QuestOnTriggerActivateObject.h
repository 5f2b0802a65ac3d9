#pragma once
// A volume that shows an item-placing button while the player's animal stands in it.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class QuestCanvasInstantiate;

class QuestOnTriggerActivateObject : public Engine::Behaviour {
  public:
    Engine::Ref<QuestCanvasInstantiate> canvas;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCloned(const Engine::CloneMap& map) override { map.Remap(canvas); }
};

}  // namespace Quillomb::Data::Levels
