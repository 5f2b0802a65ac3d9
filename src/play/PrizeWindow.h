#pragma once
// A window that counts a coin reward up on screen, coin by coin with a coin sound per step, and
// destroys its own object when closed.

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

class PrizeWindow : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Text> currentCoinsText;
    Engine::Ref<Engine::Text> rewardCoins;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::AudioSource> coinSound;

    /// Shows `coinsBefore` and `reward`, wires the close button and starts the count, which
    /// runs the coins label from coinsBefore to coinsBefore + reward, one step every two frames.
    void Init(std::int32_t reward, std::int32_t coinsBefore);

  protected:
    void OnDestroy() override;

  private:
    Engine::Routine ChangingCoins(std::int32_t reward, std::int32_t coinsBefore);
    Engine::RoutineHandle changingCoinsCr;
};
