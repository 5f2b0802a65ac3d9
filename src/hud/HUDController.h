#pragma once
// The always-visible overlay of the play scene. For now it runs the quest countdown that the hub
// starts and reports its end to the hub.

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {

class HUDController : public Engine::Behaviour {
  public:
    /// The countdown label; hidden until a countdown starts.
    Engine::Ref<Engine::Text> levelTimerText;

    /// Counts `time` seconds down in game seconds, one label update per second, and calls the
    /// hub's TimeIsUp() when nothing is left.
    void StartTimer(float time);

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    Engine::Routine Countdown(float time);
};

}  // namespace Quillomb::Game
