#pragma once
// An icon of the world map that keeps itself turned toward the map view: while a camera sees
// it, every 0.05 seconds of game time it lies flat and turns with the player's heading; while
// the game is paused (the map open) it keeps the fixed rotation the map gave it.

#include "engine/core/World.h"

namespace Quillomb::Game {

class MapObjectRotation : public Engine::Behaviour {
  public:
    static constexpr float kInterval = 0.05f;

    /// The player's animal, from the hub on the first frame.
    Engine::Ref<Engine::Transform> player;
    /// The turning routine while the icon is seen.
    Engine::RoutineHandle followCr;

    /// Sets the icon's rotation.
    void LookOn(Engine::Quaternion target);

    void OnBecameVisible() override;
    void OnBecameInvisible() override;

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    Engine::Routine Turn();
};

}  // namespace Quillomb::Game
