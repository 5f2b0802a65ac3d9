#pragma once
// A window that counts a coin reward and then an XP reward up on screen, one step every two
// frames with a coin sound per step, and destroys its own object when closed.

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

class PrizeWindowWithExp : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Text> currentCoinsText;
    Engine::Ref<Engine::Text> rewardCoins;
    Engine::Ref<Engine::Text> currentExpText;
    Engine::Ref<Engine::Text> rewardExp;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::AudioSource> coinSound;

    /// Shows the four values, wires the close button, starts the count; on a portrait screen
    /// the window's first child is scaled to 0.7.
    void Init(std::int32_t rewardCoins, std::int32_t coinsBefore, std::int32_t rewardXp,
              std::int32_t xpBefore);

  protected:
    void OnDestroy() override;

  private:
    Engine::Routine ChangingCoinsAndExp(std::int32_t rewardCoins, std::int32_t coinsBefore,
                                        std::int32_t rewardXp, std::int32_t xpBefore);
    Engine::RoutineHandle changingCoinsAndExpCr;
};
