#pragma once
// Rumble for the pad in use: a short strong one on every kill, a softer one on every bite the
// player takes (its health going down), unless the player turned rumble off in the settings.

#include <string>

#include "engine/core/World.h"

namespace Quillomb::Game {

class Player;
class GameState;

class PadRumble : public Engine::Behaviour {
  public:
    /// The player whose bites are felt.
    Engine::Ref<Player> player;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Kill(const std::string&);
    void HealthChanged();

    float lastHealth_ = -1;
    Engine::EventToken kill_{}, health_{};
    Engine::Ref<GameState> state_;
};

}  // namespace Quillomb::Game
