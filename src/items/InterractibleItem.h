#pragma once
// An item lying in the world with a trigger volume: the first touch of the player's animal in
// each life collects it (its effect runs once) and hands it back to its item spawner.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Game {

class ItemController;

class InterractibleItem : public Engine::Component {
  public:
    static constexpr const char* TAG = "Player";

    /// Set by the spawner that placed the item.
    Engine::Ref<ItemController> itemController;
    /// Collected in the current life.
    bool used = false;

    /// The item's effect.
    virtual void Interract() = 0;

    void OnTriggerEnter(Engine::Collider& other) override;

  protected:
    void OnEnable() override { used = false; }
};

}  // namespace Quillomb::Game
